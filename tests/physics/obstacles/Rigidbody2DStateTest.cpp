// Recording and restoring 2D bodies.
#include "engine/math/Quaternion.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/state/Rigidbody2DState.h"
#include "physics/state/Rigidbody2DStates.h"

namespace obstacletest {

using namespace engine;

class Rigidbody2DStateTest : public ObstacleTestWorld {
protected:
  // A dynamic body in flight: recorded at creation, then moved, turned, slowed and made kinematic.
  Rigidbody2D* movingBody(Rigidbody2DState** state, bool recordPosition, bool recordRotation, bool recordKinematic,
                          bool zeroVelocities) {
    // Returns a body whose live values all differ from the recorded ones, so a test can tell for
    // each value whether it was restored or left alone.
    Rigidbody2D* rb = boxBody("Crate", {1, 2}, {1, 1});
    // Without gravity the recorded velocity of (3, -1) is not changed by the steps that follow.
    rb->setGravityScale(0);
    rb->transform()->setRotation(Quaternion::euler(0, 0, 30));
    rb->setVelocity({3, -1});
    rb->setAngularVelocity(45);
    GameObject* o = rb->gameObject();
    // Flags first: the state records at creation, whatever they say.
    o->setActive(false);
    auto* s = o->addComponent<Rigidbody2DState>();
    s->recordPosition = recordPosition;
    s->recordRotation = recordRotation;
    s->recordKinematic = recordKinematic;
    s->zeroVelocities = zeroVelocities;
    // Waking takes the record: position (1, 2), rotation 30, velocity (3, -1), spin 45 and not
    // kinematic.
    o->setActive(true);
    *state = s;
    steps(3);
    rb->setPosition({-4, 7});
    rb->setRotation(100);
    rb->setVelocity({0.5f, 0.25f});
    rb->setAngularVelocity(-10);
    rb->setIsKinematic(true);
    return rb;
  }
};

TEST_F(Rigidbody2DStateTest, RestoresWhatItsFlagsSay) {
  struct Case {
    const char* name;
    bool pos, rot, kin, zero;
    Vector2 wantPos;
    float wantRot;
    bool wantKinematic;
    Vector2 wantVel;
    float wantAngVel;
  };
  // Compared with the first row, each later one changes a single flag. A cleared record flag
  // leaves the live value: (-4, 7), 100 degrees or kinematic. The velocities have no record flag;
  // they come back as recorded unless zeroVelocities asks for rest.
  const Case cases[] = {
      {"everything", true, true, true, false, {1, 2}, 30, false, {3, -1}, 45},
      {"position kept where it is", false, true, true, false, {-4, 7}, 30, false, {3, -1}, 45},
      {"rotation kept", true, false, true, false, {1, 2}, 100, false, {3, -1}, 45},
      {"kinematic flag kept", true, true, false, false, {1, 2}, 30, true, {3, -1}, 45},
      {"brought back at rest", true, true, true, true, {1, 2}, 30, false, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody2DState* s = nullptr;
    Rigidbody2D* rb = movingBody(&s, c.pos, c.rot, c.kin, c.zero);
    ASSERT_TRUE(s->recorded);
    s->returnState();
    EXPECT_NEAR(rb->position().x, c.wantPos.x, 1e-5f);
    EXPECT_NEAR(rb->position().y, c.wantPos.y, 1e-5f);
    EXPECT_NEAR(rb->rotation(), c.wantRot, 1e-3f);
    EXPECT_EQ(rb->isKinematic(), c.wantKinematic);
    EXPECT_NEAR(rb->velocity().x, c.wantVel.x, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, c.wantVel.y, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity(), c.wantAngVel, 1e-3f);
    // The transform agrees with the body after the next step as well.
    steps(1);
    // Only the body at rest stays put for this check. With (3, -1) restored, one step of 1/50 s
    // would already carry it 0.06 along x.
    if (c.zero) {
      EXPECT_NEAR(rb->transform()->position().x, c.wantPos.x, 1e-5f);
      EXPECT_NEAR(rb->transform()->position().y, c.wantPos.y, 1e-5f);
    }
    // Each case builds its crate at (1, 2), so the last one has to be gone at once or the two
    // would collide.
    Object::destroyImmediate(rb->gameObject());
  }
}

TEST_F(Rigidbody2DStateTest, RestoresTheTransformOfABodyOutsideTheWorld) {
  // The module goes before the body is made, so the body never enters a physics world.
  physics.reset();  // inert bodies: their pose is their transform's
  GameObject* o = GameObject::create("Loose");
  o->transform()->setPosition(Vector3(2, 3, 0.5f));
  o->transform()->setRotation(Quaternion::euler(0, 0, 60));
  auto* rb = o->addComponent<Rigidbody2D>();
  auto* s = o->addComponent<Rigidbody2DState>();
  ASSERT_EQ(s->target.get(), rb);
  // Depth is changed as well: the recorded z of 0.5 must come back, though a 2D body has no such
  // coordinate.
  o->transform()->setPosition(Vector3(9, 9, 9));
  o->transform()->setRotation(Quaternion::euler(0, 0, 5));
  s->returnState();
  EXPECT_EQ(o->transform()->position(), Vector3(2, 3, 0.5f));
  EXPECT_NEAR(o->transform()->eulerAngles().z, 60, 1e-3f);
}

TEST_F(Rigidbody2DStateTest, DoesNothingBeforeARecordOrWithoutABody) {
  GameObject* o = GameObject::create("Late");
  o->setActive(false);
  auto* s = o->addComponent<Rigidbody2DState>();
  // Cleared while the object is inactive, because waking is the moment at which the record would
  // be taken.
  s->recordOnStart = false;
  o->setActive(true);
  EXPECT_FALSE(s->recorded);
  // No body at creation: no target, and nothing to record later either.
  s->recordState();
  s->returnState();
  EXPECT_FALSE(s->recorded);

  Rigidbody2D* rb = boxBody("Box", {0, 0}, {1, 1});
  rb->gameObject()->setActive(false);
  auto* s2 = rb->gameObject()->addComponent<Rigidbody2DState>();
  s2->recordOnStart = false;
  rb->gameObject()->setActive(true);
  // This body has a target but no record. Returning must leave it at (5, 5) and not move it to an
  // empty record's position.
  rb->setPosition({5, 5});
  s2->returnState();
  EXPECT_EQ(rb->position(), Vector2(5, 5));
}

TEST_F(Rigidbody2DStateTest, HolderCollectsInHierarchyOrderAndBeforeItsStart) {
  GameObject* root = GameObject::create("Root");
  Rigidbody2D* a = boxBody("A", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic, root);
  // B hangs under A, so the order A, B asks for a walk that visits parents before their children.
  Rigidbody2D* b = boxBody("B", {3, 0}, {1, 1}, RigidbodyType2D::Dynamic, a->gameObject());
  Rigidbody2D* hidden = boxBody("Hidden", {6, 0}, {1, 1}, RigidbodyType2D::Dynamic, root);
  a->gameObject()->addComponent<Rigidbody2DState>();
  b->gameObject()->addComponent<Rigidbody2DState>();
  hidden->gameObject()->addComponent<Rigidbody2DState>();
  // An inactive child is left out: the holder ends up with two states and not three.
  hidden->gameObject()->setActive(false);
  auto* holder = root->addComponent<Rigidbody2DStates>();
  EXPECT_TRUE(holder->states.empty());  // start has not run yet

  a->setPosition({10, 10});
  b->setPosition({11, 11});
  // No frame has run, so the holder must gather its states on demand here. The states themselves
  // already recorded when they were added, which is why A returns to (0, 0).
  holder->returnStates();
  ASSERT_EQ(holder->states.size(), 2u);
  EXPECT_EQ(holder->states[0]->gameObject(), a->gameObject());
  EXPECT_EQ(holder->states[1]->gameObject(), b->gameObject());
  EXPECT_EQ(a->position(), Vector2(0, 0));
  // Both were moved and B is A's child. B has to end at its own world position whatever restoring
  // A did to it.
  EXPECT_EQ(b->position(), Vector2(3, 0));

  // A fresh record replaces the old one.
  a->setPosition({-2, 1});
  holder->recordStates();
  a->setPosition({4, 4});
  holder->returnStates();
  EXPECT_EQ(a->position(), Vector2(-2, 1));
}

}  // namespace obstacletest
