// Stepping, time, gravity, the module's lifecycle, transform sync, scale, physics moves,
// constraints and mass.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/detail/World2D.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace physicstest {
namespace {

using namespace engine;

constexpr float g = 9.81f;
constexpr float h = 0.02f;

using Physics2DWorld = PhysicsTest;

TEST_F(Physics2DWorld, BodyFallsHalfGTSquaredOverTheSteps) {
  Rigidbody2D* ball = ballBody("Ball", {0, 100}, 0.5f);
  const int n = 50;
  steps(n);
  float t = n * h;
  float drop = 100.0f - ball->position().y;
  // Box2D integrates velocity first (semi-implicit Euler): g h^2 n (n + 1) / 2, which is
  // 0.5 g t^2 plus g h t / 2.
  EXPECT_NEAR(drop, g * h * h * n * (n + 1) / 2, 1e-3f);
  EXPECT_NEAR(drop, 0.5f * g * t * t, 0.5f * g * h * t + 1e-3f);
  EXPECT_NEAR(ball->velocity().y, -g * t, 1e-3f);
  // The transform follows the body after every step.
  EXPECT_NEAR(ball->transform()->position().y, ball->position().y, 1e-5f);
}

TEST(Physics2DTime, TimeScaleSetsTheNumberOfSteps) {
  struct Case {
    float scale;
    int expectedSteps;  // over 120 frames of 1/60 s with 0.02 s steps
  } cases[] = {{1.0f, 100}, {0.5f, 50}, {0.0f, 0}, {2.0f, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Engine engine;
    Physics2DModule physics;
    engine.addModule(&physics);
    SceneManager::createScene("Time");
    GameObject* o = GameObject::create("Ball");
    o->transform()->setPosition(Vector3(0, 10, 0));
    auto* rb = o->addComponent<Rigidbody2D>();
    o->addComponent<CircleCollider2D>();
    Time::setTimeScale(c.scale);
    for (int i = 0; i < 120; ++i) engine.step();
    EXPECT_NEAR(double(physics.stepCount()), c.expectedSteps, 1.0);
    if (c.expectedSteps == 0) EXPECT_EQ(rb->position().y, 10.0f);
    else EXPECT_NEAR(rb->velocity().y, -g * h * float(physics.stepCount()), 1e-3f);
  }
}

TEST_F(Physics2DWorld, GravityChangeWakesSleepingBodies) {
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
  EXPECT_EQ(Physics2D::velocityIterations(), 32);
  EXPECT_EQ(Physics2D::positionIterations(), 16);
  wall("Ground", {0, 0}, {20, 1});
  Rigidbody2D* box = boxBody("Box", {0, 1.2f}, {1, 1});
  steps(150);
  ASSERT_FALSE(box->isAwake());
  float rest = box->position().y;
  Physics2D::setGravity({0, 9.81f});
  EXPECT_TRUE(box->isAwake());
  steps(10);
  EXPECT_GT(box->position().y, rest + 0.1f);
}

TEST(Physics2DLifecycle, ComponentsWithoutModuleAreInertAndJoinALaterModule) {
  Engine engine;
  SceneManager::createScene("Inert");
  GameObject* o = GameObject::create("Ball");
  o->transform()->setPosition(Vector3(0, 5, 0));
  auto* rb = o->addComponent<Rigidbody2D>();
  auto* c = o->addComponent<CircleCollider2D>();
  rb->setVelocity({1, 0});
  rb->addForce({100, 0});
  EXPECT_FALSE(rb->isAttached());
  EXPECT_EQ(c->shapeCount(), 0);
  EXPECT_EQ(Physics2D::raycast({0, 0}, {0, 1}).collider, nullptr);
  {
    LogCapture log;
    Physics2D::setGravity({0, 0});
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Physics2D:"));
  }
  for (int i = 0; i < 10; ++i) engine.step();
  EXPECT_EQ(rb->position(), Vector2(0, 5));
  // Bounds come from the shape even without a world.
  EXPECT_NEAR(c->bounds().size().x, 1.0f, 1e-5f);

  {
    Physics2DModule physics;
    engine.addModule(&physics);
    EXPECT_TRUE(rb->isAttached());
    EXPECT_EQ(c->shapeCount(), 1);
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_LT(rb->position().y, 5.0f);
    EXPECT_GT(rb->position().x, 0.0f);  // the velocity set while inert was kept
  }
  // The module is gone: inert again, and nothing dangles.
  EXPECT_FALSE(rb->isAttached());
  Vector2 left = rb->position();
  for (int i = 0; i < 10; ++i) engine.step();
  EXPECT_EQ(rb->position(), left);

  Physics2DModule again;
  engine.addModule(&again);
  EXPECT_TRUE(rb->isAttached());
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));  // settings did not outlive their module
  Ref<Rigidbody2D> ref(rb);
  Object::destroy(o);
  for (int i = 0; i < 3; ++i) engine.step();
  EXPECT_FALSE(ref);
}

TEST_F(Physics2DWorld, WritingATransformTeleportsItsBodyAndCarriesChildBodies) {
  Rigidbody2D* parent = boxBody("Parent", {0, 0}, {1, 1});
  parent->setGravityScale(0);
  GameObject* childObject = GameObject::create("Child", parent->gameObject());
  childObject->transform()->setLocalPosition(Vector3(2, 0, 0));
  auto* child = childObject->addComponent<Rigidbody2D>();
  child->setGravityScale(0);
  childObject->addComponent<CircleCollider2D>()->setRadius(0.25f);
  steps(1);

  parent->transform()->setPosition(Vector3(10, 5, 0));
  steps(1);
  EXPECT_TRUE(Vector2::approximately(parent->position(), {10, 5}, 1e-4f));
  EXPECT_TRUE(Vector2::approximately(child->position(), {12, 5}, 1e-4f));

  // The parent's own motion does not drag the child body along.
  parent->setVelocity({1, 0});
  steps(10);
  EXPECT_NEAR(parent->position().x, 10.2f, 1e-3f);
  EXPECT_NEAR(child->position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(childObject->transform()->position().x, 12.0f, 1e-4f);

  // Rotating the parent's transform swings the child about it.
  parent->setVelocity({0, 0});
  parent->transform()->setRotation(Quaternion::euler(0, 0, 90));
  steps(1);
  EXPECT_NEAR(parent->rotation(), 90.0f, 1e-3f);
  EXPECT_TRUE(Vector2::approximately(child->position(), {10.2f, 6.8f}, 1e-3f));
}

// A body's pose is written back into its transform after every step. Whatever moved the
// transform or its parent meanwhile, the transform must sit where the body is and hold, to the
// bit, the rotation a fresh write of the body's angle under its parent gives. A transform
// tilted out of the plane is turned about its own tilt instead, until it is flat again.
TEST_F(Physics2DWorld, WrittenPosesAreWhatAFreshWriteGivesAfterAnyChange) {
  GameObject* holder = GameObject::create("Holder");
  holder->transform()->setRotation(Quaternion::euler(0, 0, 37.3f));
  GameObject* object = GameObject::create("Slider", holder);
  object->transform()->setPosition(Vector3(1, 2, 0));
  object->transform()->setRotation(Quaternion::euler(0, 0, 11.7f));
  auto* body = object->addComponent<Rigidbody2D>();
  body->setGravityScale(0);
  body->setAngularDrag(0);
  object->addComponent<CircleCollider2D>()->setRadius(0.25f);
  Transform* t = object->transform();
  struct Step {
    const char* change;
    std::function<void()> apply;
    int steps = 3;
    bool flat = true;  // a fresh write of the angle is what the transform must hold
  } changes[] = {
      {"sliding", [&] { body->setVelocity({1.5f, -0.5f}); }},
      {"sliding on", [] {}},
      {"the holder turns", [&] { holder->transform()->setRotation(Quaternion::euler(0, 0, -52.9f)); }},
      {"sliding after the turn", [] {}},
      {"the holder turns and the slider turns back",
       [&] {
         Quaternion world = t->rotation();
         holder->transform()->setRotation(Quaternion::euler(0, 0, 81.1f));
         t->setRotation(world);
       }},
      {"sliding after both", [] {}},
      {"the slider is turned", [&] { t->setLocalRotation(Quaternion::euler(0, 0, 200.4f)); }},
      {"the slider turns by itself", [&] { body->setAngularVelocity(33.0f); }},
      {"the turn stops", [&] { body->setAngularVelocity(0); }},
      {"the holder moves", [&] { holder->transform()->setPosition(Vector3(-3, 0.5f, 0)); }},
      // Tilted by a hair about x: the write turns it about its tilt, and an 80 degree turn
      // leaves both tilted parts small enough for the next write to lay it flat.
      {"the slider is tilted", [&] {
         holder->transform()->setRotation(Quaternion::identity());
         t->setRotation(Quaternion::angleAxis(1.375e-4f, Vector3::right()));
       }, 3, false},
      {"the tilted slider turns", [&] { body->setAngularVelocity(80.0f / 0.02f); }, 1, false},  // degrees a second
      {"the tilted turn stops", [&] { body->setAngularVelocity(0); }},
      {"sliding last", [] {}},
  };
  for (const Step& s : changes) {
    s.apply();
    for (int n = 0; n < s.steps; ++n) {
      steps(1);
      std::string where = std::string(s.change) + ", step " + std::to_string(n);
      Vector2 p = body->position();
      EXPECT_NEAR(t->position().x, p.x, 1e-5f) << where;
      EXPECT_NEAR(t->position().y, p.y, 1e-5f) << where;
      if (!s.flat) {
        EXPECT_NE(t->rotation().x, 0.0f) << where << ": the tilt stays";
        continue;
      }
      Quaternion fresh = (Quaternion::inverse(holder->transform()->rotation()) *
                          Quaternion::euler(0, 0, body->rotation())).normalized();
      Quaternion kept = t->localRotation();
      EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0)
          << where << ": " << kept.x << " " << kept.y << " " << kept.z << " " << kept.w << " against " << fresh.x
          << " " << fresh.y << " " << fresh.z << " " << fresh.w;
    }
  }
}

TEST_F(Physics2DWorld, ScaleChangesRebuildTheShapes) {
  struct Case {
    Vector3 scale;
    int shapes;     // solver shapes of the box
    Vector2 size;   // its world bounds
    int warnings;   // a degenerate collider warns once in its life, not at every rebuild
  } cases[] = {
      {{1, 1, 1}, 1, {1, 2}, 0}, {{2, 3, 1}, 1, {2, 6}, 0}, {{-2, 1, 1}, 1, {2, 2}, 0},
      {{0, 1, 1}, 0, {0, 0}, 2}, {{0, 0, 0}, 0, {0, 0}, 0}, {{-1, -1, 1}, 1, {1, 2}, 0},
  };
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 2});
  body->setGravityScale(0);
  auto* box = body->getComponent<BoxCollider2D>();
  // A concave outline on a child, mirrored along with its parent.
  GameObject* part = GameObject::create("Part", body->gameObject());
  part->transform()->setLocalPosition(Vector3(3, 0, 0));
  auto* poly = part->addComponent<PolygonCollider2D>();
  poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y);
    LogCapture log;
    body->transform()->setLocalScale(c.scale);
    steps(3);
    EXPECT_EQ(box->shapeCount(), c.shapes);
    if (c.shapes > 0) {
      Bounds b = box->bounds();
      // Box2D rounds polygons by a skin of 0.01.
      EXPECT_NEAR(b.size().x, c.size.x, 0.03f);
      EXPECT_NEAR(b.size().y, c.size.y, 0.03f);
      EXPECT_GE(poly->shapeCount(), 2);
      // The notch of the L stays empty, mirrored or not.
      Vector2 notch(body->transform()->transformPoint(Vector3(4.5f, 1.5f, 0)));
      Vector2 arm(body->transform()->transformPoint(Vector3(3.5f, 1.5f, 0)));
      EXPECT_FALSE(poly->overlapPoint(notch));
      EXPECT_TRUE(poly->overlapPoint(arm));
    } else {
      EXPECT_EQ(poly->shapeCount(), 0);
    }
    EXPECT_EQ(log.count(LogLevel::Warning), c.warnings);
    if (c.warnings) {
      EXPECT_TRUE(log.contains(LogLevel::Warning, "Collider2D: Body"));
    }
  }
}

TEST_F(Physics2DWorld, MovePositionReachesTheTargetInOneStepAndPushes) {
  Rigidbody2D* mover = boxBody("Mover", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
  Rigidbody2D* pushed = boxBody("Pushed", {1.6f, 0}, {0.5f, 0.5f});
  pushed->setGravityScale(0);
  steps(1);
  mover->movePosition({0.5f, 0});
  steps(1);
  EXPECT_NEAR(mover->position().x, 0.5f, 1e-4f);
  EXPECT_EQ(mover->velocity(), Vector2(0, 0));  // the velocity before the move is back
  for (int i = 1; i <= 20; ++i) {
    mover->movePosition({0.5f + 0.05f * i, 0});
    steps(1);
  }
  EXPECT_NEAR(mover->position().x, 1.5f, 1e-3f);
  EXPECT_GT(pushed->position().x, 1.95f);  // shoved out of the way

  // A dynamic body is moved the same way, gravity notwithstanding, and keeps its velocity.
  Rigidbody2D* free = ballBody("Free", {-5, 0}, 0.25f);
  free->setVelocity({0, 3});
  steps(1);
  Vector2 v = free->velocity();
  free->movePosition({-4, 1});
  free->moveRotation(60);
  steps(1);
  EXPECT_TRUE(Vector2::approximately(free->position(), {-4, 1}, 1e-3f));
  EXPECT_NEAR(free->rotation(), 60.0f, 1e-2f);
  EXPECT_TRUE(Vector2::approximately(free->velocity(), v, 1e-4f));
}

TEST_F(Physics2DWorld, FrozenAxesAndRotationStayPut) {
  struct Case {
    RigidbodyConstraints2D constraints;
    bool xMoves, yMoves, turns;
  } cases[] = {
      {RigidbodyConstraints2D::None, true, true, true},
      {RigidbodyConstraints2D::FreezePositionX, false, true, true},
      {RigidbodyConstraints2D::FreezePositionY, true, false, true},
      {RigidbodyConstraints2D::FreezeRotation, true, true, false},
      {RigidbodyConstraints2D::FreezeAll, false, false, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.constraints));
    Rigidbody2D* rb = ballBody(engine::cat("B", i), {float(i) * 5, 0}, 0.5f);
    ++i;
    rb->setConstraints(c.constraints);
    Vector2 start = rb->position();
    rb->setVelocity({3, 0});
    rb->addTorque(5);
    steps(10);
    EXPECT_EQ(std::abs(rb->position().x - start.x) > 0.1f, c.xMoves);
    EXPECT_EQ(std::abs(rb->position().y - start.y) > 0.1f, c.yMoves);
    EXPECT_EQ(std::abs(rb->rotation()) > 1.0f, c.turns);
  }
}

TEST_F(Physics2DWorld, MassIsKeptAcrossTypeChangesAndInertiaScalesWithIt) {
  Rigidbody2D* rb = boxBody("Box", {0, 0}, {1, 1});
  rb->setGravityScale(0);
  steps(1);
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_NEAR(rb->inertia(), 1.0f / 6.0f, 1e-3f);  // m (w^2 + h^2) / 12
  rb->setMass(4);
  EXPECT_NEAR(rb->inertia(), 4.0f / 6.0f, 1e-3f);
  rb->setBodyType(RigidbodyType2D::Kinematic);
  rb->setBodyType(RigidbodyType2D::Static);
  rb->setBodyType(RigidbodyType2D::Dynamic);
  steps(1);
  EXPECT_FLOAT_EQ(rb->mass(), 4.0f);
  rb->addForce({4, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);  // the solver uses the kept mass
  rb->setVelocity({0, 0});
  rb->addTorque(4.0f / 6.0f, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->angularVelocity(), Mathf::Rad2Deg, 1e-2f);

  rb->getComponent<BoxCollider2D>()->setDensity(2);
  rb->setUseAutoMass(true);
  EXPECT_NEAR(rb->mass(), 2.0f, 1e-4f);

  // Centre of mass of an offset shape, in body and world space.
  rb->getComponent<BoxCollider2D>()->setOffset({0.5f, 0});
  rb->setRotation(90);
  EXPECT_TRUE(Vector2::approximately(rb->centerOfMass(), {0.5f, 0}, 1e-4f));
  EXPECT_TRUE(Vector2::approximately(rb->worldCenterOfMass(), {0, 0.5f}, 1e-4f));
}

TEST_F(Physics2DWorld, LocalAndWorldConversionsMatchWithAndWithoutSimulation) {
  Rigidbody2D* rb = boxBody("Box", {1, 2}, {1, 1}, RigidbodyType2D::Static);
  rb->setRotation(90);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "simulated" : "inert");
    EXPECT_TRUE(Vector2::approximately(rb->getRelativePoint({1, 0}), {1, 3}, 1e-4f));
    EXPECT_TRUE(Vector2::approximately(rb->getPoint({1, 3}), {1, 0}, 1e-4f));
    EXPECT_TRUE(Vector2::approximately(rb->getRelativeVector({1, 0}), {0, 1}, 1e-4f));
    EXPECT_TRUE(Vector2::approximately(rb->getVector({0, 1}), {1, 0}, 1e-4f));
    if (pass == 0) {
      steps(1);
      physics.reset();  // second pass: the same numbers from the transform alone
    }
  }
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

// Static colliders removed in any order leave the others standing (found and hit), also one
// that a new body took over and gave back.
TEST_F(Physics2DWorld, StaticCollidersRemovedInAnyOrderLeaveTheOthers) {
  std::vector<BoxCollider2D*> walls;
  for (int i = 0; i < 8; ++i) walls.push_back(wall(engine::cat("W", i), {float(i) * 3.0f, 0}, {1, 1}));
  Rigidbody2D* ball = ballBody("Ball", {9, 3}, 0.4f);
  steps(1);
  // W3 rides on a body for a while, then is static again.
  auto* taken = walls[3]->gameObject()->addComponent<Rigidbody2D>();
  taken->setBodyType(RigidbodyType2D::Kinematic);
  steps(1);
  Object::destroyImmediate(taken);
  for (int i : {0, 7, 4, 1}) Object::destroyImmediate(walls[size_t(i)]->gameObject());
  steps(1);
  for (int i = 0; i < 8; ++i) {
    bool kept = i == 2 || i == 3 || i == 5 || i == 6;
    Collider2D* found = Physics2D::overlapPoint({float(i) * 3.0f, 0});
    EXPECT_EQ(found != nullptr, kept) << "W" << i;
    if (kept) {
      EXPECT_EQ(found, walls[size_t(i)]) << "W" << i;
    }
  }
  steps(60);  // the ball lands on W3 and stays on it
  EXPECT_NEAR(ball->position().y, 0.5f + 0.4f, 0.05f);
}

// Static colliders share ground bodies of at most 32: removed in runs and scattered (one ground
// emptied while others have room), then others added into the room left, each live one is
// still found where it stands, a ball still lands on one, no ground holds more than its share,
// the room left is taken before a ground is made, and no ground is left once the colliders go.
TEST_F(Physics2DWorld, StaticCollidersShareGroundsThatFollowThem) {
  b2World& world = physics->world2D().world();
  const int32 empty = world.GetBodyCount();
  auto largestGround = [&] {
    int32 most = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      int32 n = 0;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
      if (b->GetType() == b2_staticBody) most = std::max(most, n);
    }
    return most;
  };
  std::vector<BoxCollider2D*> walls;
  auto spot = [](size_t i) { return Vector2(float(i % 50) * 3.0f, float(i / 50) * 3.0f); };
  auto remove = [&](size_t i) {
    Object::destroyImmediate(walls[i]->gameObject());
    walls[i] = nullptr;
  };
  for (size_t i = 0; i < 100; ++i) walls.push_back(wall(engine::cat("W", i), spot(i), {1, 1}));
  steps(1);
  EXPECT_EQ(world.GetBodyCount(), empty + 4) << "100 static colliders on grounds of 32";
  // The first ground's 32 and more, then every third of the rest; then the last ground's.
  for (size_t i = 0; i < 100; ++i)
    if (i < 40 || i % 3 == 0) remove(i);
  steps(1);
  remove(97);
  remove(98);
  steps(1);
  for (size_t i = 100; i < 140; ++i) walls.push_back(wall(engine::cat("W", i), spot(i), {1, 1}));
  Rigidbody2D* ball = ballBody("Ball", spot(130) + Vector2(0, 1.5f), 0.4f);
  steps(60);
  for (size_t i = 0; i < walls.size(); ++i) EXPECT_EQ(Physics2D::overlapPoint(spot(i)), walls[i]) << "W" << i;
  EXPECT_NEAR(ball->position().y, spot(130).y + 0.5f + 0.4f, 0.05f);
  EXPECT_EQ(largestGround(), 32);
  // 78 colliders: the two grounds left filled up again, and one new.
  EXPECT_EQ(world.GetBodyCount(), empty + 1 + 3);
  for (BoxCollider2D* w : walls)
    if (w) Object::destroyImmediate(w->gameObject());
  steps(1);
  EXPECT_EQ(world.GetBodyCount(), empty + 1) << "only the ball's body is left";
}

// Colliders changed together in one frame (static ones, and several on one body) each take
// their new shape, keep their place in the body's list, and a ball resting on one feels no
// exit and enter.
TEST_F(Physics2DWorld, CollidersChangedTogetherEachTakeTheirNewShape) {
  std::vector<BoxCollider2D*> walls;
  for (int i = 0; i < 6; ++i) walls.push_back(wall(engine::cat("W", i), {float(i) * 4.0f, 0}, {1, 1}));
  Rigidbody2D* ball = ballBody("Ball", {8, 1}, 0.4f);
  auto* log = ball->gameObject()->addComponent<ContactLog>();
  Rigidbody2D* body = boxBody("Body", {0, 10}, {1, 1}, RigidbodyType2D::Kinematic);
  auto* second = body->gameObject()->addComponent<BoxCollider2D>();
  second->setOffset(Vector2(2, 0));
  steps(60);  // the ball lands on W2
  ASSERT_EQ(log->count("enter"), 1);
  std::vector<Collider2D*> before = body->attachedColliders();
  for (BoxCollider2D* w : walls) w->setSize(Vector2(3, 1));
  body->getComponent<BoxCollider2D>()->setSize(Vector2(1, 3));
  second->setOffset(Vector2(-2, 0));
  steps(30);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Physics2D::overlapPoint({float(i) * 4.0f + 1.2f, 0}), walls[size_t(i)]) << "W" << i;
    EXPECT_EQ(Physics2D::overlapPoint({float(i) * 4.0f + 1.8f, 0}), nullptr) << "W" << i;
  }
  EXPECT_NE(Physics2D::overlapPoint({0, 11.2f}), nullptr);
  EXPECT_EQ(Physics2D::overlapPoint({-2, 10}), second);
  EXPECT_EQ(Physics2D::overlapPoint({2, 10}), nullptr);
  EXPECT_EQ(body->attachedColliders(), before);
  EXPECT_EQ(log->count("exit"), 0);
  EXPECT_EQ(log->count("enter"), 1);
  EXPECT_NEAR(ball->position().y, 0.5f + 0.4f, 0.05f);
}


// A platform as the levels hang them: no gravity, hinged at one end, held level by a spring
// of no length at the other (which sits at Box2D's length tolerance, so that Box2D's own
// sleep never takes it), with a weightless ball leaning on it. Something happens to them
// after they came to rest; the same world without sleep at exact rest must follow the very
// same path, bit for bit.
struct RestWorld {
  Engine engine;
  Physics2DModule physics;
  Rigidbody2D* platform = nullptr;
  GameObject* leaner = nullptr;
  explicit RestWorld(bool sleepAtRest) {
    engine.addModule(&physics);
    SceneManager::createScene("Rest");
    detail::World2D::current()->settings().sleepAtExactRest = sleepAtRest;
    GameObject* o = GameObject::create("Platform");
    platform = o->addComponent<Rigidbody2D>();
    platform->setGravityScale(0);
    platform->setUseAutoMass(false);
    platform->setMass(0.4f);
    platform->setDrag(0.5f);
    platform->setAngularDrag(1);
    o->addComponent<BoxCollider2D>()->setSize({2.0f, 0.3f});
    auto* hinge = o->addComponent<HingeJoint2D>();
    hinge->setAnchor({-1, 0});
    JointAngleLimits2D limits;
    limits.min = 0;
    limits.max = 75;
    hinge->setLimits(limits);
    hinge->setUseLimits(true);
    auto* spring = o->addComponent<SpringJoint2D>();
    spring->setAnchor({0.9f, 0});
    spring->setFrequency(1.2f);
    spring->setDampingRatio(0.5f);
    leaner = GameObject::create("Leaner");
    leaner->transform()->setPosition(Vector3(0.3f, 0.358f, 0));
    leaner->addComponent<Rigidbody2D>()->setGravityScale(0);
    leaner->addComponent<CircleCollider2D>()->setRadius(0.2f);
  }
  void steps(int n) {
    int64_t until = physics.stepCount() + n;
    while (physics.stepCount() < until) engine.step();
  }
};

TEST(Physics2DRest, ABodyAtExactRestSleepsAndWakesIntoTheStateItWouldHaveHadAwake) {
  struct Case {
    const char* what;
    std::function<void(RestWorld&)> act;
  } cases[] = {
      {"a ball lands on it",
       [](RestWorld& w) {
         GameObject* o = GameObject::create("Ball");
         o->transform()->setPosition(Vector3(0.6f, 1.5f, 0));
         o->addComponent<Rigidbody2D>();
         o->addComponent<CircleCollider2D>()->setRadius(0.2f);
       }},
      {"the ball leaning on it goes", [](RestWorld& w) { Object::destroy(w.leaner); }},
      {"the leaning ball's collider is switched off",
       [](RestWorld& w) { w.leaner->getComponent<CircleCollider2D>()->setEnabled(false); }},
      {"the leaning ball turns slippery",
       [](RestWorld& w) {
         w.leaner->getComponent<CircleCollider2D>()->setSharedMaterial(std::make_shared<PhysicsMaterial2D>(0.0f, 0.0f));
       }},
      {"it is pushed", [](RestWorld& w) { w.platform->addForce({0, 30}); }},
      {"it is moved", [](RestWorld& w) { w.platform->setPosition({0, 0.5f}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> paths[2];
    bool sleptBefore = false, awakeAfter = false;
    for (int sleeping = 0; sleeping < 2; ++sleeping) {
      RestWorld w(sleeping == 1);
      w.steps(250);
      if (sleeping) sleptBefore = !w.platform->isAwake();
      else EXPECT_TRUE(w.platform->isAwake()) << "Box2D's own sleep took it: the case tests nothing of ours";
      c.act(w);
      for (int i = 0; i < 150; ++i) {
        w.steps(1);
        if (sleeping) awakeAfter = awakeAfter || w.platform->isAwake();
        Vector2 p = w.platform->position();
        paths[sleeping].insert(paths[sleeping].end(), {p.x, p.y, w.platform->rotation()});
      }
    }
    EXPECT_TRUE(sleptBefore) << "the platform never came to exact rest";
    EXPECT_TRUE(awakeAfter);
    ASSERT_EQ(paths[0].size(), paths[1].size());
    size_t differ = 0;
    while (differ < paths[0].size() && std::memcmp(&paths[0][differ], &paths[1][differ], sizeof(float)) == 0) ++differ;
    EXPECT_EQ(differ, paths[0].size()) << "the paths part at step " << differ / 3;
  }
}

TEST(Physics2DRest, AMovingOrUnsettledBodyStaysAwake) {
  RestWorld w(true);
  w.platform->setAngularVelocity(90);
  GameObject* o = GameObject::create("Ball");
  o->transform()->setPosition(Vector3(5, 0, 0));
  Rigidbody2D* ball = o->addComponent<Rigidbody2D>();
  ball->setGravityScale(0);
  ball->setVelocity({0.001f, 0});
  o->addComponent<CircleCollider2D>();
  w.steps(3);
  EXPECT_TRUE(w.platform->isAwake());
  // A drift too slow for Box2D's tolerance is motion all the same: Box2D's own sleep takes
  // it, after its delay, not this one.
  EXPECT_TRUE(ball->isAwake());
  w.steps(400);
  EXPECT_FALSE(w.platform->isAwake());
}

}  // namespace
}  // namespace physicstest
