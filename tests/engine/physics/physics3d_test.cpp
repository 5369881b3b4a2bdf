// The small 3D layer: capsule and sphere overlaps, the world shape of capsules, the
// integration of 3D bodies at the physics step and the contacts of their spheres.
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {
namespace {

using namespace engine;

using Physics3D = PhysicsTest;

TEST_F(Physics3D, CapsuleOverlapFindsTouchingShapes) {
  // The query: the segment (0,0,0)-(0,2,0) swept by 0.5.
  struct Case {
    // Shown by SCOPED_TRACE, so a failure names its row.
    const char* name;
    bool capsule;        // else a sphere
    Vector3 position;
    // A sphere takes the largest scale: at x = 1.2 a radius of 0.5 falls short, since 0.5 + 0.5 is
    // 1, but a scale of 2 on x gives 0.5 + 1 and it reaches.
    Vector3 scale;
    // Height includes the round ends. At y = 4 a capsule 4 high has its tip at y = 2, inside the
    // query's cap. A height of 0.3, less than twice the radius of 0.2, leaves just a sphere that
    // ends at y = 3.8. Spheres ignore this value.
    float radius, height;
    // The axis: 0 is x, 1 is y, 2 is z. The row with 7 is near enough to overlap, 0.6 against
    // radii adding up to 1, so it is the direction alone that makes it find nothing.
    int direction;
    int layer;
    bool trigger;
    // One bit for each layer, so 1 << 8 admits layer 8 and its complement admits all but that one.
    uint32_t mask;
    QueryTriggerInteraction triggers;
    // Exact contact counts as found: the sphere at y = 3 is 1 from the segment's end, precisely
    // the sum of the two radii.
    bool found;
  } cases[] = {
      {"sphere beside, apart", false, {1.2f, 1, 0}, {1, 1, 1}, 0.5f, 0, 1, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, false},
      {"sphere beside, overlapping", false, {0.9f, 1, 0}, {1, 1, 1}, 0.5f, 0, 1, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"sphere touching the end cap", false, {0, 3, 0}, {1, 1, 1}, 0.5f, 0, 1, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"scaled sphere reaches", false, {1.2f, 1, 0}, {2, 1, 1}, 0.5f, 0, 1, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"crossing capsule, apart", true, {0, 1, 1.5f}, {1, 1, 1}, 0.4f, 2, 0, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, false},
      {"crossing capsule, overlapping", true, {0, 1, 0.8f}, {1, 1, 1}, 0.4f, 2, 0, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"skew capsule past the end", true, {0.7f, -0.7f, 0}, {1, 1, 1}, 0.4f, 2, 2, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, false},
      {"skew capsule, scaled up", true, {0.7f, -0.7f, 0}, {2, 2, 1}, 0.4f, 2, 2, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"long capsule reaching in", true, {0, 4, 0}, {1, 1, 1}, 0.2f, 4, 1, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"short capsule is a sphere", true, {0, 4, 0}, {1, 1, 1}, 0.2f, 0.3f, 1, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, false},
      {"masked out", false, {0.9f, 1, 0}, {1, 1, 1}, 0.5f, 0, 1, 8, false, ~(1u << 8), QueryTriggerInteraction::UseGlobal, false},
      {"in the mask", false, {0.9f, 1, 0}, {1, 1, 1}, 0.5f, 0, 1, 8, false, 1u << 8, QueryTriggerInteraction::UseGlobal, true},
      {"trigger ignored", false, {0.9f, 1, 0}, {1, 1, 1}, 0.5f, 0, 1, 0, true, Layers::everything, QueryTriggerInteraction::Ignore, false},
      {"trigger by default", false, {0.9f, 1, 0}, {1, 1, 1}, 0.5f, 0, 1, 0, true, Layers::everything, QueryTriggerInteraction::UseGlobal, true},
      {"bad direction is empty", true, {0.6f, 1, 0}, {1, 1, 1}, 0.5f, 2, 7, 0, false, Layers::everything, QueryTriggerInteraction::UseGlobal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = GameObject::create(c.name);
    o->setLayer(c.layer);
    o->transform()->setPosition(c.position);
    o->transform()->setLocalScale(c.scale);
    Collider* collider;
    if (c.capsule) {
      auto* cap = o->addComponent<CapsuleCollider>();
      cap->setRadius(c.radius);
      cap->setHeight(c.height);
      cap->setDirection(c.direction);
      collider = cap;
    } else {
      auto* s = o->addComponent<SphereCollider>();
      s->setRadius(c.radius);
      collider = s;
    }
    collider->setIsTrigger(c.trigger);
    // No physics step runs between building the collider and this query, so the query has to see
    // the new position, scale and layer at once.
    auto found = Physics::overlapCapsule({0, 0, 0}, {0, 2, 0}, 0.5f, c.mask, c.triggers);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u);
    // EXPECT_EQ lets the test go on after a wrong count, so an empty result must not be indexed.
    if (!found.empty()) {
      EXPECT_EQ(found[0], collider);
    }
    // Takes the object away at once; left in the scene, it could be found by the next row's query
    // and spoil its count.
    Object::destroyImmediate(o);
  }
}

TEST_F(Physics3D, CapsuleWorldShapeFollowsItsTransform) {
  GameObject* o = GameObject::create("Capsule");
  o->transform()->setPosition(Vector3(1, 2, 3));
  // The negative z shows that scale counts by its size, and the unequal x and y show which of them
  // feeds the radius and which the height.
  o->transform()->setLocalScale(Vector3(2, 3, -1));
  o->transform()->setRotation(Quaternion::euler(0, 0, 90));
  auto* cap = o->addComponent<CapsuleCollider>();
  cap->setCenter({0, 1, 0});
  cap->setRadius(0.5f);
  cap->setHeight(2);
  cap->setDirection(1);
  Vector3 p0, p1;
  float r;
  cap->worldCapsule(p0, p1, r);
  // Radius from the larger of |x| and |z| scale; height from y's; the axis is the turned up.
  EXPECT_FLOAT_EQ(r, 1.0f);
  Vector3 centre = o->transform()->transformPoint(Vector3(0, 1, 0));
  EXPECT_TRUE(Vector3::approximately((p0 + p1) * 0.5f, centre, 1e-4f));
  // The points are the centres of the end caps, not the tips: a height of 2 * 3 = 6 less two radii
  // of 1 leaves 4.
  EXPECT_NEAR(Vector3::distance(p0, p1), 3 * 2 - 2 * 1.0f, 1e-4f);
  EXPECT_NEAR(std::abs(p1.x - p0.x), 4.0f, 1e-4f);  // along world x after the turn

  auto* sphere = o->addComponent<SphereCollider>();
  // A sphere reports itself as a capsule of no length, both ends at its centre. Its radius follows
  // the largest scale of all three axes, here y's 3, where the capsule left out its own axis.
  sphere->worldCapsule(p0, p1, r);
  EXPECT_EQ(p0, p1);
  EXPECT_FLOAT_EQ(r, 0.5f * 3);
  // The point is 1.6 from the sphere's centre, within 1.5 + 0.2. The capsule's axis is at least
  // 1.6 away as well, but its reach is only 1 + 0.2.
  auto hits = Physics::overlapSphere(Vector3(1, 2, 4.6f), 0.2f);
  ASSERT_EQ(hits.size(), 1u);  // the sphere reaches it, the capsule lying along x does not
  EXPECT_EQ(hits[0], sphere);
}

TEST_F(Physics3D, BodiesIntegrateGravityForcesAndDrag) {
  GameObject* o = GameObject::create("Body");
  o->transform()->setPosition(Vector3(0, 100, 0));
  auto* rb = o->addComponent<Rigidbody>();
  steps(50);
  const float g = 9.81f, h = 0.02f;
  EXPECT_NEAR(rb->velocity().y, -g * 50 * h, 1e-3f);
  // Velocity is updated before position, so step k falls k * g * h * h and 50 steps add up to 50 *
  // 51 / 2 = 1275 such parts, about 5.003. Moving first would give 1225 parts, about 4.807, far
  // outside the tolerance.
  EXPECT_NEAR(100 - rb->position().y, g * h * h * 50 * 51 / 2, 1e-3f);

  struct Case {
    ForceMode mode;
    // Force and Acceleration are spread over the step, so they carry the factor h; Force and
    // Impulse are divided by the mass. The four come to 0.1, 0.2, 5 and 10.
    float expected;  // velocity after one step, mass 2, no gravity
  } cases[] = {{ForceMode::Force, 10.0f / 2 * h}, {ForceMode::Acceleration, 10.0f * h},
               {ForceMode::Impulse, 10.0f / 2}, {ForceMode::VelocityChange, 10.0f}};
  rb->setUseGravity(false);
  rb->setMass(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    rb->setVelocity(Vector3::zero());
    // A force must last for one step only: if it carried over, it would add to the next row's
    // result.
    rb->addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
  }
  rb->setVelocity({1, 0, 0});
  rb->setDrag(5);
  steps(1);
  // Drag divides the speed, giving 1 / 1.1 = 0.90909. Multiplying by 1 - h * 5 would give 0.9,
  // which this tolerance rejects.
  EXPECT_NEAR(rb->velocity().x, 1.0f / (1 + h * 5), 1e-5f);
  // The body was moving when it was switched, yet it must not drift while kinematic.
  rb->setIsKinematic(true);
  Vector3 at = rb->position();
  steps(5);
  EXPECT_EQ(rb->position(), at);
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

// Bodies with spheres and the static shapes they meet.
class Contacts3D : public PhysicsTest {
protected:
  // Leaves the mass at its default, which the momentum sums below count as 1.
  Rigidbody* ball(Vector3 at, float radius = 0.5f, float bounciness = 0) {
    GameObject* o = GameObject::create("Ball");
    o->transform()->setPosition(at);
    auto* rb = o->addComponent<Rigidbody>();
    auto* s = o->addComponent<SphereCollider>();
    s->setRadius(radius);
    s->setBounciness(bounciness);
    return rb;
  }
  BoxCollider* box(Vector3 at, Vector3 size, float turnZ = 0) {
    GameObject* o = GameObject::create("Box");
    o->transform()->setPosition(at);
    o->transform()->setRotation(Quaternion::euler(0, 0, turnZ));
    auto* b = o->addComponent<BoxCollider>();
    b->setSize(size);
    return b;
  }
};

TEST_F(Contacts3D, BallsRestOnStaticShapesAndPassTriggers) {
  struct Case {
    const char* name;
    int shape;  // 0 box, 1 sphere, 2 capsule lying along x, 3 box turned 30 degrees
    bool trigger;
  } cases[] = {{"box", 0, false}, {"sphere", 1, false}, {"capsule", 2, false}, {"turned box", 3, false}, {"trigger box", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whatever its shape, an unturned floor has its top at y = 0.5: the box and capsule reach 0.5
    // from the origin, and the sphere of radius 2 sits at -1.5. A ball of radius 0.5 therefore
    // rests with its centre at y = 1. It drops straight onto the crest of the round shapes, so
    // nothing pushes it sideways.
    GameObject* floor = GameObject::create("Floor");
    Collider* shape;
    if (c.shape == 1) {
      auto* s = floor->addComponent<SphereCollider>();
      s->setRadius(2);
      floor->transform()->setPosition({0, -1.5f, 0});
      shape = s;
    } else if (c.shape == 2) {
      auto* cap = floor->addComponent<CapsuleCollider>();
      cap->setRadius(0.5f);
      cap->setHeight(10);
      cap->setDirection(0);
      shape = cap;
    } else {
      auto* b = floor->addComponent<BoxCollider>();
      b->setSize({10, 1, 10});
      if (c.shape == 3) floor->transform()->setRotation(Quaternion::euler(0, 0, 30));
      shape = b;
    }
    shape->setIsTrigger(c.trigger);
    Rigidbody* rb = ball({0, 3, 0});
    // The smallest distance from the ball's centre to the surface over the whole run. Resting
    // contact reads 0.5 and anything less is sinking in, so a brief dip shows up even if the ball
    // recovers later.
    float lowest = INFINITY;
    for (int i = 0; i < 200; ++i) {
      steps(1);
      Vector3 out;
      lowest = std::min(lowest, shape->signedDistance(rb->position(), out));
    }
    if (c.trigger) {
      // A trigger must not hold the ball: 200 steps are 4 s of free fall, which takes it far below
      // -5.
      EXPECT_LT(rb->position().y, -5.0f);
    } else {
      // Never more than a step's fall into the shape; still at rest on it (or rolling off the
      // turned box, which has no friction).
      EXPECT_GT(lowest, 0.5f - 0.01f);
      if (c.shape != 3) EXPECT_NEAR(rb->position().y, 1.0f, 0.01f);
    }
    // Both objects go before the next row, or its ball would meet the old floor too.
    Object::destroyImmediate(rb->gameObject());
    Object::destroyImmediate(floor);
  }
}

TEST_F(Contacts3D, BallsPartAndTradeMomentumWithoutGain) {
  struct Case {
    // Bounciness belongs to the first ball; the second keeps 0. The rows with 2 and NaN lie
    // outside the useful range and have to act like 1 and 0.
    float massB, bounciness;
  } cases[] = {{1, 1}, {1, 0}, {3, 0.5f}, {1, 2}, {1, std::numeric_limits<float>::quiet_NaN()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mass " << c.massB << " bounciness " << c.bounciness);
    Rigidbody* a = ball({0, 0, 0}, 0.5f, c.bounciness);
    // The centres start about 0.707 apart while the radii add up to 1, so the balls already
    // overlap and the first step has to resolve the contact.
    Rigidbody* b = ball({0.7f, 0.1f, 0}, 0.5f);
    b->setMass(c.massB);
    for (Rigidbody* r : {a, b}) r->setUseGravity(false);
    a->setVelocity({4, 0, 0});
    b->setVelocity({-1, 0, 0});
    const float e = std::isnan(c.bounciness) ? 0 : std::min(c.bounciness, 1.0f);
    const Vector3 momentum = a->velocity() + b->velocity() * c.massB;
    // Twice the kinetic energy; the factor of a half is left out here and in the later check
    // alike.
    const float energy = a->velocity().sqrMagnitude() + c.massB * b->velocity().sqrMagnitude();
    Vector3 normal = (a->position() - b->position()).normalized();
    // The normal points from b to a, so closing in gives a negative value, here about -4.95.
    float approach = Vector3::dot(a->velocity() - b->velocity(), normal);
    steps(1);
    // One step must clear the whole overlap, not just part of it.
    EXPECT_GE(Vector3::distance(a->position(), b->position()), 1.0f - 1e-4f);
    EXPECT_TRUE(Vector3::approximately(a->velocity() + b->velocity() * c.massB, momentum, 1e-3f));
    EXPECT_LE(a->velocity().sqrMagnitude() + c.massB * b->velocity().sqrMagnitude(), energy + 1e-3f);
    // The speed apart along the normal is the speed of approach times the bounciness.
    normal = (a->position() - b->position()).normalized();
    // The balls move during the step, which turns the normal a little, so it is taken afresh and
    // the tolerance is wide. With a bounciness of 0.5 the balls part at about 2.47.
    EXPECT_NEAR(Vector3::dot(a->velocity() - b->velocity(), normal), -approach * e, 0.05f);
    Object::destroyImmediate(a->gameObject());
    Object::destroyImmediate(b->gameObject());
  }
}

TEST_F(Contacts3D, WallBouncinessBoundsTheRebound) {
  struct Case {
    // The larger bounciness of the pair decides, capped at 1, times the speed of 10: 0.3 and 0.6
    // give 6, while a wall of 4 gives 10 and not 40.
    float wall, ball, rebound;
  } cases[] = {{0, 0, 0}, {0.5f, 0, 5}, {0, 0.8f, 8}, {0.3f, 0.6f, 6}, {1, 0, 10}, {4, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "wall " << c.wall << " ball " << c.ball);
    BoxCollider* wall = box({2, 0, 0}, {1, 10, 10});
    wall->setBounciness(c.wall);
    wall->setSize({std::numeric_limits<float>::quiet_NaN(), 1, 1});  // refused: the wall stays
    EXPECT_EQ(wall->size(), Vector3(1, 10, 10));
    Rigidbody* rb = ball({0, 0, 0}, 0.5f, c.ball);
    rb->setUseGravity(false);
    rb->setVelocity({10, 0, 0});
    // The wall's face is at x = 1.5, so the ball touches with its centre at 1. At 0.2 a step that
    // takes five steps, and ten leave time for the rebound.
    steps(10);
    EXPECT_NEAR(rb->velocity().x, -c.rebound, 1e-3f);
    EXPECT_LE(rb->position().x, 1.0f + 1e-4f);
    Object::destroyImmediate(rb->gameObject());
    Object::destroyImmediate(wall->gameObject());
  }
}

TEST_F(Contacts3D, BallsInARoomStayInsideWhileBlownAbout) {
  // Six walls 2 thick round a 4 x 4 x 4 room at the origin.
  const Vector3 walls[] = {{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}, {0, -3, 0}, {0, 0, 3}, {0, 0, -3}};
  // Each wall is 2 thick along the axis it is offset on and 8 along the others. The inner faces
  // lie at 2 from the origin, and the walls overlap at the edges, so the corners have no gaps.
  for (Vector3 at : walls) box(at, {at.x != 0 ? 2.0f : 8.0f, at.y != 0 ? 2.0f : 8.0f, at.z != 0 ? 2.0f : 8.0f})->setBounciness(0.5f);
  std::vector<Rigidbody*> balls;
  // Four columns 0.8 apart in three rows 0.9 apart. Both spacings exceed the diameter of 0.7, so
  // no balls overlap at the start.
  for (int i = 0; i < 12; ++i) balls.push_back(ball({-1.2f + 0.8f * (i % 4), -1.2f + 0.9f * (i / 4), 0.1f * (i % 3)}, 0.35f, 0.4f));
  Vector3 start = balls[0]->position();
  bool moved = false;
  for (int step = 0; step < 300; ++step) {
    // A gust that turns about every second, pressing the balls into the walls and each other.
    Vector3 gust = Quaternion::euler(0, 0, step * 6.0f) * Vector3(200, 0, 80);
    for (Rigidbody* rb : balls) rb->addForce(gust);
    steps(1);
    for (size_t i = 0; i < balls.size(); ++i) {
      Vector3 p = balls[i]->position();
      // Lets a ball sink 0.05 into a wall, so no coordinate may pass 1.7. Checking after every
      // step also catches a ball that slips out and comes back.
      ASSERT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 2.0f - 0.35f + 0.05f) << "ball " << i << " step " << step;
      // Visits each pair once and lets two balls press 0.1 into each other before failing.
      for (size_t j = 0; j < i; ++j) ASSERT_GT(Vector3::distance(p, balls[j]->position()), 0.7f - 0.1f) << i << " and " << j;
    }
    // Stays true once the first ball has been more than 1 from its start. Without it, balls that
    // never moved would meet every limit above.
    moved = moved || Vector3::distance(balls[0]->position(), start) > 1;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace physicstest
