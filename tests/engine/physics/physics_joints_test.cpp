// Each joint kind holds its constraint, lets go when disabled, follows anchors rewritten every
// step and holds again when re-enabled; springs, hinges and lost connected bodies.
#include <cmath>
#include <cstring>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SliderJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/physics/detail/World2D.h"

namespace physicstest {
namespace {

using namespace engine;

using Physics2DJoints = PhysicsTest;

struct JointCase {
  const char* name;
  Vector2 start;  // where the ball starts; the pivot (a world point) starts at the origin
  std::function<AnchoredJoint2D*(GameObject*)> make;
  // How far the constraint is from holding, for the pivot at p.
  std::function<float(Rigidbody2D* ball, AnchoredJoint2D* j, Vector2 p)> error;
  float tolerance;
  Vector2 moveDirection;  // the pivot is moved along it every step (across the free direction)
};

float gap(AnchoredJoint2D* j) { return Vector2::distance(j->anchorWorld(), j->connectedAnchorWorld()); }

TEST_F(Physics2DJoints, EveryKindHoldsLetsGoFollowsItsAnchorAndHoldsAgain) {
  JointCase cases[] = {
      {"distance", {0, -2},
       [](GameObject* o) {
         auto* j = o->addComponent<DistanceJoint2D>();
         j->setConnectedAnchor({0, 0});
         j->setDistance(2);
         return j;
       },
       [](Rigidbody2D* b, AnchoredJoint2D*, Vector2 p) { return std::abs(Vector2::distance(b->position(), p) - 2); }, 0.02f,
       {1, 0}},
      {"spring", {0, -2},
       [](GameObject* o) {
         auto* j = o->addComponent<SpringJoint2D>();
         j->setConnectedAnchor({0, 0});
         j->setDistance(2);
         j->setFrequency(4);
         j->setDampingRatio(1);
         return j;
       },
       // Hanging, it sags by g / (2 pi f)^2 past its rest length.
       [](Rigidbody2D* b, AnchoredJoint2D*, Vector2 p) {
         return std::abs(Vector2::distance(b->position(), p) - (2 + 9.81f / std::pow(2 * Mathf::PI * 4, 2.0f)));
       },
       0.08f, {1, 0}},
      {"hinge", {0, -2},
       [](GameObject* o) {
         auto* j = o->addComponent<HingeJoint2D>();
         j->setAnchor({0, 2});
         j->setConnectedAnchor({0, 0});
         return j;
       },
       [](Rigidbody2D*, AnchoredJoint2D* j, Vector2) { return gap(j); }, 0.02f, {1, 0}},
      {"slider", {0, 0},
       [](GameObject* o) {
         auto* j = o->addComponent<SliderJoint2D>();
         j->setConnectedAnchor({0, 0});
         j->setAngle(0);
         return j;
       },
       [](Rigidbody2D* b, AnchoredJoint2D*, Vector2 p) { return std::abs(b->position().y - p.y); }, 0.02f, {0, 1}},
      {"wheel", {0, 0},
       [](GameObject* o) {
         auto* j = o->addComponent<WheelJoint2D>();
         j->setConnectedAnchor({0, 0});
         JointSuspension2D s;
         s.frequency = 4;
         s.dampingRatio = 1;
         j->setSuspension(s);
         return j;
       },
       [](Rigidbody2D* b, AnchoredJoint2D*, Vector2 p) { return std::abs(b->position().x - p.x); }, 0.02f, {1, 0}},
  };
  float lane = 0;
  for (const JointCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in its own lane, far from the others.
    Vector2 origin(lane, 0);
    lane += 50;
    Rigidbody2D* ball = ballBody(c.name, origin + c.start, 0.25f);
    AnchoredJoint2D* j = c.make(ball->gameObject());
    j->setConnectedAnchor(j->connectedAnchor() + origin);
    ball->setVelocity({1, 0});  // some swing to fight against
    steps(100);
    EXPECT_TRUE(j->isActive());
    EXPECT_LT(c.error(ball, j, origin), c.tolerance);

    j->setEnabled(false);
    EXPECT_FALSE(j->isActive());
    float before = ball->position().y;
    steps(25);
    EXPECT_LT(ball->position().y, before - 1.0f);  // falls freely

    j->setEnabled(true);
    steps(150);
    EXPECT_LT(c.error(ball, j, origin), c.tolerance);

    // The anchor rewritten before every step: the ball is dragged along.
    Vector2 from = ball->position();
    Vector2 pivot = origin;
    for (int i = 1; i <= 100; ++i) {
      pivot = origin + c.moveDirection * (0.01f * i);
      j->setConnectedAnchor(pivot);
      steps(1);
    }
    steps(60);
    EXPECT_LT(c.error(ball, j, pivot), c.tolerance * 2);
    EXPECT_GT(Vector2::dot(ball->position() - from, c.moveDirection), 0.8f);
  }
}

// Anchors that move every step (muscles) are written into the solver joint where the kind
// allows; only a change of kind-level structure makes the joint anew.
TEST_F(Physics2DJoints, MovedAnchorsKeepTheSolverJointWhereTheKindAllows) {
  struct Case {
    const char* name;
    std::function<AnchoredJoint2D*(GameObject*)> make;
    bool kept;
  };
  const Case cases[] = {
      {"hinge", [](GameObject* o) { return o->addComponent<HingeJoint2D>(); }, true},
      {"distance",
       [](GameObject* o) {
         auto* j = o->addComponent<DistanceJoint2D>();
         j->setDistance(1);
         return j;
       },
       true},
      {"spring",
       [](GameObject* o) {
         auto* j = o->addComponent<SpringJoint2D>();
         j->setDistance(1);
         return j;
       },
       true},
      // A distance taken from the anchors is taken when the joint is made.
      {"distance from anchors", [](GameObject* o) { return o->addComponent<DistanceJoint2D>(); }, false},
      {"slider", [](GameObject* o) { return o->addComponent<SliderJoint2D>(); }, false},
  };
  float lane = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody2D* ball = ballBody(c.name, {lane, -1}, 0.25f);
    AnchoredJoint2D* j = c.make(ball->gameObject());
    j->setConnectedAnchor({lane, 0});
    steps(1);
    ASSERT_TRUE(j->isActive());
    auto* world = detail::World2D::current();
    uint64_t built = world->jointsBuilt();
    for (int i = 1; i <= 20; ++i) {
      j->setConnectedAnchor({lane + 0.01f * i, 0});
      j->setAnchor({0, 0.001f * i});
      steps(1);
    }
    EXPECT_EQ(world->jointsBuilt() - built, c.kept ? 0u : 20u);
    EXPECT_TRUE(j->isActive());
    // Where they moved is where the solver holds them.
    EXPECT_NEAR(j->connectedAnchorWorld().x, lane + 0.2f, 1e-4f);
    lane += 20;
  }
}

TEST_F(Physics2DJoints, SpringFrequencyAndMassChangesTakeEffect) {
  Rigidbody2D* ball = ballBody("Ball", {0, -1}, 0.25f);
  auto* spring = ball->gameObject()->addComponent<SpringJoint2D>();
  spring->setConnectedAnchor({0, 0});
  spring->setDistance(1);
  spring->setDampingRatio(1);
  spring->setFrequency(1);
  auto sag = [&] { return Vector2::distance(ball->position(), {0, 0}) - 1; };
  steps(300);
  float soft = sag();
  EXPECT_NEAR(soft, 9.81f / std::pow(2 * Mathf::PI, 2.0f), 0.02f);
  spring->setFrequency(2);
  steps(300);
  EXPECT_NEAR(soft / sag(), 4.0f, 0.4f);
  // The stiffness follows the mass, so a heavier ball sags the same.
  float stiff = sag();
  ball->setMass(5);
  steps(300);
  EXPECT_NEAR(sag(), stiff, 0.01f);
  // Frequency 0 makes the link rigid.
  spring->setFrequency(0);
  steps(100);
  EXPECT_NEAR(sag(), 0.0f, 0.01f);
}

// A spring's stiffness follows the masses, so every flush tunes it again, which also clears its
// impulses. Queries between two steps flush again; what they tune must change nothing, and a
// mass or frequency changed between them must still take effect. The reference world has its
// spring tuned anew before every step.
TEST(Physics2DSpringTuning, FlushesBetweenStepsChangeNothingAndChangesStillTakeEffect) {
  struct Case {
    const char* what;
    std::function<void(Rigidbody2D*, SpringJoint2D*)> change;  // at step 40, between two queries
  } cases[] = {
      {"nothing changes", [](Rigidbody2D*, SpringJoint2D*) {}},
      {"the mass changes", [](Rigidbody2D* ball, SpringJoint2D*) { ball->setMass(3); }},
      {"the frequency changes", [](Rigidbody2D*, SpringJoint2D* spring) { spring->setFrequency(2.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> paths[2];
    for (int querying = 0; querying < 2; ++querying) {
      Engine engine;
      Physics2DModule physics;
      engine.addModule(&physics);
      SceneManager::createScene("Springs");
      GameObject* o = GameObject::create("Ball");
      o->transform()->setPosition(Vector3(0.4f, -1, 0));
      auto* ball = o->addComponent<Rigidbody2D>();
      ball->setUseAutoMass(false);
      ball->setMass(1);
      o->addComponent<CircleCollider2D>()->setRadius(0.2f);
      auto* spring = o->addComponent<SpringJoint2D>();
      spring->setConnectedAnchor({0, 0});
      spring->setDistance(1);
      spring->setFrequency(1.5f);
      spring->setDampingRatio(0.1f);
      auto query = [] { Physics2D::overlapPoint({5, 5}); };
      for (int step = 0; step < 120; ++step) {
        if (querying) {
          query();
          if (step == 40) c.change(ball, spring);
          query();
        } else {
          if (step == 40) c.change(ball, spring);
          float hz = spring->frequency();
          spring->setFrequency(hz + 1);
          spring->setFrequency(hz);
        }
        int64_t until = physics.stepCount() + 1;
        while (physics.stepCount() < until) engine.step();
        Vector2 p = ball->position();
        paths[querying].insert(paths[querying].end(), {p.x, p.y, ball->rotation()});
      }
    }
    ASSERT_EQ(paths[0].size(), paths[1].size());
    size_t differ = 0;
    while (differ < paths[0].size() && std::memcmp(&paths[0][differ], &paths[1][differ], sizeof(float)) == 0) ++differ;
    EXPECT_EQ(differ, paths[0].size()) << "the paths part at step " << differ / 3;
  }
}

TEST_F(Physics2DJoints, HingeLimitsAreOrderedAndBoundTheAngle) {
  Rigidbody2D* arm = boxBody("Arm", {1, 0}, {2, 0.2f});
  auto* hinge = arm->gameObject()->addComponent<HingeJoint2D>();
  hinge->setAnchor({-1, 0});
  hinge->setConnectedAnchor({0, 0});
  JointAngleLimits2D limits;
  limits.min = 30;  // the wrong way round
  limits.max = -30;
  hinge->setLimits(limits);
  hinge->setUseLimits(true);
  steps(100);  // gravity swings the arm down onto its lower limit
  EXPECT_NEAR(hinge->jointAngle(), -30.0f, 1.5f);
  EXPECT_NEAR(arm->rotation(), -30.0f, 1.5f);

  JointMotor2D motor;
  motor.motorSpeed = 90;
  motor.maxMotorTorque = 1000;
  hinge->setMotor(motor);
  hinge->setUseMotor(true);
  steps(100);
  EXPECT_NEAR(hinge->jointAngle(), 30.0f, 1.5f);  // driven up to the upper limit
  hinge->setUseLimits(false);
  steps(10);
  EXPECT_NEAR(hinge->jointSpeed(), 90.0f, 2.0f);
  EXPECT_GT(hinge->jointAngle(), 31.0f);
}

TEST_F(Physics2DJoints, ConnectedBodiesAutoAnchorsAndLosingTheConnectedBody) {
  Rigidbody2D* holder = boxBody("Holder", {0, 0}, {1, 1}, RigidbodyType2D::Static);
  Rigidbody2D* ball = ballBody("Ball", {0, -2}, 0.25f);
  auto* rope = ball->gameObject()->addComponent<DistanceJoint2D>();
  rope->setConnectedBody(holder);
  rope->setMaxDistanceOnly(true);
  steps(1);
  // Auto-configured: the connected anchor is where the anchor was, so the length is 0 ... 
  EXPECT_NEAR(rope->distance(), 0.0f, 1e-4f);
  EXPECT_TRUE(Vector2::approximately(rope->connectedAnchor(), {0, -2}, 1e-4f));
  // ... and when the connected anchor is set, the length is the anchors' distance.
  rope->setConnectedAnchor({0, 0});
  rope->setAutoConfigureDistance(true);
  steps(50);
  EXPECT_NEAR(rope->distance(), 2.0f, 0.01f);  // it hung Box2D's shortest length (0.005) below
  EXPECT_NEAR(Vector2::distance(ball->position(), {0, 0}), 2.0f, 0.02f);
  // A rope only holds the maximum: pushed up, the ball rises freely.
  ball->setVelocity({0, 3});
  steps(5);
  EXPECT_LT(Vector2::distance(ball->position(), {0, 0}), 1.8f);

  Object::destroyImmediate(holder->gameObject());
  EXPECT_FALSE(rope->isActive());
  float y = ball->position().y;
  steps(40);
  EXPECT_LT(ball->position().y, y - 1.0f);  // nothing holds it now
  EXPECT_EQ(rope->connectedBody(), nullptr);

  // Reconnected to another body, it holds again.
  Rigidbody2D* other = boxBody("Other", ball->position() + Vector2(0, 1), {0.5f, 0.5f}, RigidbodyType2D::Static);
  rope->setConnectedBody(other);
  rope->setAutoConfigureConnectedAnchor(true);
  steps(1);
  EXPECT_TRUE(rope->isActive());
}

TEST_F(Physics2DJoints, JointsWithoutTheirBodyStayInactiveAndSay) {
  GameObject* o = GameObject::create("Loose");
  LogCapture log;
  auto* j = o->addComponent<HingeJoint2D>();
  steps(2);
  EXPECT_FALSE(j->isActive());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Joint2D: Loose"));
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  // Adding the body brings it to life.
  o->addComponent<Rigidbody2D>();
  steps(1);
  EXPECT_TRUE(j->isActive());
}

}  // namespace
}  // namespace physicstest
