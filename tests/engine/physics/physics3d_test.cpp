// The small 3D layer: capsule and sphere overlaps, the world shape of capsules, and the
// integration of 3D bodies at the physics step.
#include <cmath>

#include "PhysicsFixture.h"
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
    const char* name;
    bool capsule;        // else a sphere
    Vector3 position;
    Vector3 scale;
    float radius, height;
    int direction;
    int layer;
    bool trigger;
    uint32_t mask;
    QueryTriggerInteraction triggers;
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
    auto found = Physics::overlapCapsule({0, 0, 0}, {0, 2, 0}, 0.5f, c.mask, c.triggers);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u);
    if (!found.empty()) {
      EXPECT_EQ(found[0], collider);
    }
    Object::destroyImmediate(o);
  }
}

TEST_F(Physics3D, CapsuleWorldShapeFollowsItsTransform) {
  GameObject* o = GameObject::create("Capsule");
  o->transform()->setPosition(Vector3(1, 2, 3));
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
  EXPECT_NEAR(Vector3::distance(p0, p1), 3 * 2 - 2 * 1.0f, 1e-4f);
  EXPECT_NEAR(std::abs(p1.x - p0.x), 4.0f, 1e-4f);  // along world x after the turn

  auto* sphere = o->addComponent<SphereCollider>();
  sphere->worldCapsule(p0, p1, r);
  EXPECT_EQ(p0, p1);
  EXPECT_FLOAT_EQ(r, 0.5f * 3);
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
  EXPECT_NEAR(100 - rb->position().y, g * h * h * 50 * 51 / 2, 1e-3f);

  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step, mass 2, no gravity
  } cases[] = {{ForceMode::Force, 10.0f / 2 * h}, {ForceMode::Acceleration, 10.0f * h},
               {ForceMode::Impulse, 10.0f / 2}, {ForceMode::VelocityChange, 10.0f}};
  rb->setUseGravity(false);
  rb->setMass(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    rb->setVelocity(Vector3::zero());
    rb->addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
  }
  rb->setVelocity({1, 0, 0});
  rb->setDrag(5);
  steps(1);
  EXPECT_NEAR(rb->velocity().x, 1.0f / (1 + h * 5), 1e-5f);
  rb->setIsKinematic(true);
  Vector3 at = rb->position();
  steps(5);
  EXPECT_EQ(rb->position(), at);
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

}  // namespace
}  // namespace physicstest
