// The level helpers: each one's main rule.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "physics/helpers/PhysicsHelpers.h"
#include "physics/obstacles/ObstacleTestWorld.h"

namespace obstacletest {

using namespace engine;

using PhysicsHelpersTest = ObstacleTestWorld;

// The helper adds the door's angle at activation to both relative limits: the door stands at 30
// degrees, so -10 and 10 become 30 - 10 = 20 and 30 + 10 = 40. The post is not turned, so it adds
// nothing to the sum.
TEST_F(PhysicsHelpersTest, RelativeHingeLimitsBecomeAbsoluteAtTheScenePose) {
  Rigidbody2D* post = boxBody("Post", {0, 0}, {0.2f, 0.2f}, RigidbodyType2D::Static);
  GameObject* door = GameObject::create("Door");
  // The door stays inactive while it is put together, so the helper cannot run before the pose,
  // the connected body and the limits are set.
  door->setActive(false);
  door->transform()->setRotation(Quaternion::euler(0, 0, 30));
  door->addComponent<Rigidbody2D>();
  door->addComponent<BoxCollider2D>();
  auto* h = door->addComponent<HingeJoint2D>();
  h->setConnectedBody(post);
  JointAngleLimits2D l;
  l.min = -10;
  l.max = 10;
  h->setLimits(l);
  // Switched off before the conversion to show that the helper rewrites the numbers and leaves
  // this switch as it finds it.
  h->setUseLimits(false);
  door->addComponent<HingeJoint2DRelativeLimitsToAbsolute>();
  door->setActive(true);
  // Read straight after activation, with no frame or step between, so the conversion has to happen
  // inside setActive.
  EXPECT_NEAR(h->limits().min, 20, 1e-3f);
  EXPECT_NEAR(h->limits().max, 40, 1e-3f);
  EXPECT_FALSE(h->useLimits());
}

// Each joint's own anchor is taken to world space, then into the space of the connected body if
// there is one, and the bias is added last. Hinge: (1, 1) + (0.5, 0) = (1.5, 1), less the post's
// (2, 0) gives (-0.5, 1), and with the bias (-0.5, 1.1).
TEST_F(PhysicsHelpersTest, AnchorFixConnectsEachJointWhereItsAnchorStands) {
  Rigidbody2D* post = boxBody("Post", {2, 0}, {0.2f, 0.2f}, RigidbodyType2D::Static);
  GameObject* o = GameObject::create("Swing");
  o->setActive(false);
  o->transform()->setPosition(Vector3(1, 1, 0));
  o->addComponent<Rigidbody2D>();
  auto* hinge = o->addComponent<HingeJoint2D>();
  hinge->setConnectedBody(post);
  hinge->setAnchor({0.5f, 0});
  // A value far from the expected result, so the checks can pass only if the helper overwrites it.
  hinge->setConnectedAnchor({9, 9});
  // The spring gets no connected body, which covers the other branch: (1, 1) + (0, 0.5) = (1, 1.5)
  // stays in world space and becomes (1, 1.6) with the bias.
  auto* spring = o->addComponent<SpringJoint2D>();
  spring->setAnchor({0, 0.5f});
  spring->setConnectedAnchor({9, 9});
  // One component serves both joints on the object, and the same bias goes to each of them.
  o->addComponent<AnchorFix2D>()->connectedAnchorBias = {0, 0.1f};
  o->setActive(true);
  EXPECT_NEAR(hinge->connectedAnchor().x, -0.5f, 1e-4f);  // (1.5, 1) in the post's space
  EXPECT_NEAR(hinge->connectedAnchor().y, 1.1f, 1e-4f);
  EXPECT_NEAR(spring->connectedAnchor().x, 1, 1e-4f);     // a world point without a body
  EXPECT_NEAR(spring->connectedAnchor().y, 1.6f, 1e-4f);
}

// The box falls onto the floor in each case and only the limit differs. A limit of 0 lets the
// landing break the joint, 1 is below the landing speed and 100 is above it, so a change of
// gravity or drop height must keep that speed between 1 and 100.
TEST_F(PhysicsHelpersTest, BrakeOnCollisionDestroysItsJointsOnAHardEnoughHit) {
  struct Case {
    float limit;
    bool broken;
  };
  const Case cases[] = {{0, true}, {100, false}, {1, true}};
  // Nothing is destroyed between the cases, so each gets its own lane, 10 units further along x,
  // where the earlier bodies cannot touch it.
  float lane = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    boxBody("Floor", {lane, 0}, {2, 0.2f}, RigidbodyType2D::Static);
    Rigidbody2D* box = boxBody("Box", {lane, 2}, {0.2f, 0.2f});
    Rigidbody2D* tail = boxBody("Tail", {lane + 0.5f, 2}, {0.1f, 0.1f});
    // The joint sits on the tail while the brake sits on the box, so the joint can be reached only
    // through the brake's list and not by a search of its own object.
    auto* joint = tail->gameObject()->addComponent<SpringJoint2D>();
    joint->setConnectedBody(box);
    auto* brake = box->gameObject()->addComponent<BrakeOnCollision2D>();
    brake->joints = {Ref<Joint2D>(joint)};
    brake->velocityLimit = c.limit;
    // At 0.02 s a step this is 1.2 s, which has to cover the whole fall.
    steps(60);
    // A frame follows the steps so that a removal put off to the end of the frame is done before
    // the check.
    frames(1);
    // The component is looked up again because the joint pointer may dangle once the joint has
    // been destroyed.
    EXPECT_EQ(tail->gameObject()->getComponent<SpringJoint2D>() == nullptr, c.broken);
    lane += 10;
  }
}

// Three bodies share one spot under the root, which makes the pairs A-B, B-C and A-C. Only A-C is
// listed as persisting, so that pair goes on colliding and the other two are ignored.
TEST_F(PhysicsHelpersTest, IgnoreCollisionManagerIgnoresEveryPairButThePersisting) {
  GameObject* root = GameObject::create("Tree");
  Rigidbody2D* a = boxBody("A", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic, root);
  Rigidbody2D* b = boxBody("B", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic, root);
  Rigidbody2D* c = boxBody("C", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic, root);
  auto* m = root->addComponent<IgnoreCollisionManager2D>();
  m->ignoreTreeRoot = root;
  IgnoreCollisionManager2D::Persist keep;
  // The order of the two matters: with C first, shouldPersist would match (C, A) instead of (A,
  // C), and the last check would fail.
  keep.go1 = a->gameObject();
  keep.go2 = c->gameObject();
  m->persistCollisions = {keep};
  // The root and the list are filled in before this frame, in which the manager does its work.
  frames(1);
  auto col = [](Rigidbody2D* r) { return r->gameObject()->getComponent<Collider2D>(); };
  EXPECT_TRUE(Physics2D::getIgnoreCollision(col(a), col(b)));
  EXPECT_TRUE(Physics2D::getIgnoreCollision(col(b), col(c)));
  EXPECT_FALSE(Physics2D::getIgnoreCollision(col(a), col(c)));
  // A collider paired with itself counts as persisting although no entry names it.
  EXPECT_TRUE(m->shouldPersist(col(b), col(b)));
  EXPECT_FALSE(m->shouldPersist(col(c), col(a)));  // the pair is ordered
}

// The callbacks are called by hand, without physics. A null collider will do because the listeners
// here only count and never look at it.
TEST_F(PhysicsHelpersTest, OnceOnlyForwardersReportOneEntryAndNoExitUntilReset) {
  auto* f = GameObject::create("Zone")->addComponent<Trigger2DEventForwarder>();
  f->onceOnly = true;
  int enters = 0, exits = 0;
  f->onTriggerEnterEvent.addPermanentListener([&](Collider2D*) { ++enters; });
  f->onTriggerExitEvent.addPermanentListener([&](Collider2D*) { ++exits; });
  f->onTriggerEnter2D(nullptr);
  // The second entry and the exit after it are both swallowed, since the first entry has used up
  // the one report.
  f->onTriggerEnter2D(nullptr);
  f->onTriggerExit2D(nullptr);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  // This arms the forwarder again, so the next entry is reported and the count goes from 1 to 2.
  f->setAsNotHit();
  f->onTriggerEnter2D(nullptr);
  EXPECT_EQ(enters, 2);
  // Not once-only: every entry and exit.
  auto* c = GameObject::create("Bumper")->addComponent<Collider2DEventForwarder>();
  int hits = 0;
  c->onCollisionEnterEvent.addPermanentListener([&](const Collision2D*) { ++hits; });
  Collision2D col;
  c->onCollisionEnter2D(col);
  c->onCollisionEnter2D(col);
  EXPECT_EQ(hits, 2);
  // The forwarder keeps its own count of hits, apart from what the listeners do.
  EXPECT_EQ(c->hitTimes, 2);
  // Listeners added as permanent are dropped too, so the third collision leaves the count at 2.
  c->removeListeners();
  c->onCollisionEnter2D(col);
  EXPECT_EQ(hits, 2);
}

// The amount is in degrees per frame and is not scaled by the frame time: 10 frames of 3 degrees
// make 30.
TEST_F(PhysicsHelpersTest, ConstantRotationTurnsTheSameAmountEveryFrame) {
  auto* r = GameObject::create("Sun")->addComponent<ConstantRotation>();
  r->amount = Vector3(0, 0, 3);
  frames(10);
  EXPECT_NEAR(r->transform()->eulerAngles().z, 30, 1e-3f);
}

TEST_F(PhysicsHelpersTest, LookAt2DTurnsTheBodysUpTowardTheTarget) {
  GameObject* target = GameObject::create("Target");
  target->transform()->setPosition(Vector3(3, 0, 0));
  Rigidbody2D* head = boxBody("Head", {0, 0}, {0.2f, 0.2f});
  // Without this the head would fall, and the direction to the target would change with every
  // step.
  head->setGravityScale(0);
  auto* look = head->gameObject()->addComponent<LookAt2D>();
  look->target = target->transform();
  steps(3);
  // Up (the local y) points along +x: the angle is atan2(0, 3) + 90... less a half turn.
  EXPECT_NEAR(Mathf::deltaAngle(head->rotation(), 90), 0, 0.5f);
  // The turn must not leave any spin on the body, or it would swing on past the target between
  // updates.
  EXPECT_NEAR(head->angularVelocity(), 0, 1e-4f);
  // The base direction of the angle: for a target straight below, atan2(-1, 0) is -90 degrees, and
  // adding 90 gives 0. The same sum gives 90 for the target at (3, 0) above.
  EXPECT_NEAR(LookAt2D::angleTo({0, 0}, {0, -1}), 0, 1e-4f);
}

// The press at (1.1, 1) on a crate at (1, 1) fixes an offset of (0.1, 0). With the pointer at
// (3.1, 2) the crate belongs at (3, 2), so it does not jump to centre itself under the pointer.
TEST_F(PhysicsHelpersTest, DraggableCarriesItsBodyWithTheOffsetWhereItWasPicked) {
  Rigidbody2D* box = boxBody("Crate", {1, 1}, {0.5f, 0.5f});
  box->setGravityScale(0);
  auto* drag = box->gameObject()->addComponent<Draggable>();
  Physics2D::dispatchPointer({1.1f, 1.0f}, PointerPhase::Down);
  ASSERT_TRUE(drag->dragging());
  // While it is carried the crate has its collider off and its rotation frozen; the release has to
  // turn the collider on again.
  EXPECT_FALSE(box->gameObject()->getComponent<Collider2D>()->enabled());
  EXPECT_TRUE(box->freezeRotation());
  drag->onColliderPointerDrag({3.1f, 2.0f});
  // The drag call only sets where the crate should go; its position is checked after physics steps
  // have run.
  steps(2);
  EXPECT_NEAR(box->position().x, 3, 1e-3f);
  EXPECT_NEAR(box->position().y, 2, 1e-3f);
  drag->onColliderPointerUp({3.1f, 2.0f});
  EXPECT_FALSE(drag->dragging());
  EXPECT_TRUE(box->gameObject()->getComponent<Collider2D>()->enabled());
  // The release leaves no speed from the carrying, so the crate is not thrown.
  EXPECT_EQ(box->velocity(), Vector2::zero());
}

// In transform mode the distance per step is turned into a speed: 0.01 / 0.02 s is 0.5 units per
// second, under the limit of 1, while 0.05 / 0.02 s is 2.5 and over it.
TEST_F(PhysicsHelpersTest, StationaryMeterComparesSpeedsWithItsPerSecondLimits) {
  // Transform mode: a limit of 1 unit per second, against moves of 0.01 and 0.05 per 0.02 s step.
  struct Case {
    float perStep;
    bool still;
  };
  const Case cases[] = {{0, true}, {0.01f, true}, {0.05f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perStep);
    GameObject* o = GameObject::create("Leaf");
    auto* meter = o->addComponent<StationaryMeter>();  // no body: works on the transform
    meter->movementLimitPerSecond = 1;
    // The mode is settled by the first step, from whether the object has a body, so it is checked
    // only after that step.
    steps(1);
    EXPECT_EQ(meter->mode, StationaryMeter::Mode::TRANSFORM);
    for (int i = 0; i < 10; ++i) {
      o->transform()->translate(Vector3(c.perStep, 0, 0));
      steps(1);
    }
    EXPECT_EQ(meter->isStationary(), c.still);
    Object::destroyImmediate(o);
  }
  // Body mode: still for longer than the time allowed.
  Rigidbody2D* rock = boxBody("Rock", {0, 0}, {0.2f, 0.2f});
  // Gravity would soon bring the rock above the limit of 0.1, and it would never count as still.
  rock->setGravityScale(0);
  auto* meter = rock->gameObject()->addComponent<StationaryMeter>();
  meter->rbMovementLimitPerSecond = 0.1f;
  meter->rbMaxTimeStationary = 0.5f;
  // 10 steps are 0.2 s, less than the 0.5 s needed. The 20 after them bring the total to 0.6 s,
  // which is enough.
  steps(10);
  EXPECT_FALSE(meter->isStationary());
  steps(20);
  EXPECT_TRUE(meter->isStationary());
  rock->setVelocity({1, 0});
  // A single step above the limit ends the stationary state at once; there is no waiting time in
  // this direction.
  steps(1);
  EXPECT_FALSE(meter->isStationary());
}

// The follower starts at x 1 and adds the source's motion times the factor. The source moves by 2
// and turns by 40, so a factor of 0.5 gives 1 + 1 = 2 and 20 degrees, and a factor of 0 leaves the
// follower where it was.
TEST_F(PhysicsHelpersTest, CopyTransformFollowsItsSourceRelativeToTheStart) {
  struct Case {
    float multiply;
    float wantX, wantAngle;
  };
  const Case cases[] = {{1, 3, 40}, {0.5f, 2, 20}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiply);
    GameObject* src = GameObject::create("Source");
    GameObject* follower = GameObject::create("Follower");
    follower->transform()->setPosition(Vector3(1, 0, 0));
    auto* copy = follower->addComponent<CopyTransform>();
    copy->source = src->transform();
    copy->relativeMultiply = c.multiply;
    // This frame records both starting poses. If the source moved before it, the moved pose would
    // be the start and there would be no motion to copy.
    frames(1);
    src->transform()->setPosition(Vector3(2, 0, 0));
    src->transform()->setRotation(Quaternion::euler(0, 0, 40));
    frames(1);
    EXPECT_NEAR(follower->transform()->position().x, c.wantX, 1e-4f);
    // Compared through deltaAngle because an angle near 0 can also be read as one near 360.
    EXPECT_NEAR(Mathf::deltaAngle(follower->transform()->eulerAngles().z, c.wantAngle), 0, 0.1f);
    Object::destroyImmediate(src);
    Object::destroyImmediate(follower);
  }
}

TEST_F(PhysicsHelpersTest, CopyTransformAverageSitsHalfwayAndCopiesNothingRelatively) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  a->transform()->setPosition(Vector3(0, 0, 0));
  b->transform()->setPosition(Vector3(4, 2, 0));
  b->transform()->setRotation(Quaternion::euler(0, 0, 90));
  GameObject* mid = GameObject::create("Mid");
  mid->transform()->setPosition(Vector3(9, 9, 0));
  auto* avg = mid->addComponent<CopyTransformAverage>();
  avg->from = a->transform();
  avg->from2 = b->transform();
  frames(2);
  EXPECT_EQ(mid->transform()->position(), Vector3(9, 9, 0));  // relativeToStart, its default
  // Now the pose is the mean of the two sources: ((0 + 4) / 2, (0 + 2) / 2) = (2, 1), and halfway
  // between 0 and 90 degrees is 45.
  avg->relativeToStart = false;
  frames(1);
  EXPECT_NEAR(mid->transform()->position().x, 2, 1e-4f);
  EXPECT_NEAR(mid->transform()->position().y, 1, 1e-4f);
  EXPECT_NEAR(mid->transform()->eulerAngles().z, 45, 0.1f);
}

// Position and rotation are each copied only when asked, as physics moves of the own body.
TEST_F(PhysicsHelpersTest, CopyRigidbodyTransformMovesItsBodyOntoTheSource) {
  struct Case {
    bool position, rotation;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " rotation " << c.rotation);
    // Without a collider, so that the copy can stand where it stands.
    auto* source = GameObject::create("Source")->addComponent<Rigidbody2D>();
    // A kinematic source is not moved by gravity, so it stays exactly where it is put.
    source->setBodyType(RigidbodyType2D::Kinematic);
    source->setPosition({3, 2});
    source->setRotation(40);
    Rigidbody2D* body = boxBody("Copy", {0, 0}, {0.5f, 0.5f});
    body->setGravityScale(0);
    auto* copy = body->gameObject()->addComponent<CopyRigidbodyTransform>();
    // The target is already the component's own body, though nothing has assigned it.
    ASSERT_EQ(copy->target.get(), body);
    copy->source = Ref<Rigidbody2D>(source);
    copy->syncPosition = c.position;
    copy->syncRotation = c.rotation;
    steps(2);
    // A part that is not copied keeps its starting value of 0.
    EXPECT_NEAR(body->position().x, c.position ? 3 : 0, 1e-3f);
    EXPECT_NEAR(body->position().y, c.position ? 2 : 0, 1e-3f);
    EXPECT_NEAR(body->rotation(), c.rotation ? 40 : 0, 1e-2f);
    // A second pose, reached in one step, shows that the copy goes on following and does not just
    // take over the first pose.
    source->setPosition({2, 3});
    source->setRotation(-20);
    steps(1);
    EXPECT_NEAR(body->position().x, c.position ? 2 : 0, 1e-3f);
    EXPECT_NEAR(body->position().y, c.position ? 3 : 0, 1e-3f);
    EXPECT_NEAR(body->rotation(), c.rotation ? -20 : 0, 1e-2f);
    EXPECT_NEAR(body->velocity().magnitude(), 0, 1e-3f) << "the move leaves no speed behind";
    // Both objects go before the next case, which places its box at the same spot.
    Object::destroyImmediate(source->gameObject());
    Object::destroyImmediate(body->gameObject());
  }
}

// Relative to the start, through two spaces that are translations plus a turn: moving the
// source's space with the source copies nothing, moving or turning the own space carries the copy.
TEST_F(PhysicsHelpersTest, CopyTransformInReferenceSpaceCopiesTheMotionWithinTheSourcesSpace) {
  GameObject* sourceRig = GameObject::create("SourceRig");
  sourceRig->transform()->setPosition(Vector3(10, 0, 0));
  GameObject* source = GameObject::create("Source", sourceRig);
  source->transform()->setLocalPosition(Vector3(1, 0, 0));
  GameObject* rig = GameObject::create("Rig");
  rig->transform()->setPosition(Vector3(0, 5, 0));
  GameObject* follower = GameObject::create("Follower");
  follower->transform()->setPosition(Vector3(2, 5, 0));
  // Held inactive until the source and both spaces are set, because the starting poses are taken
  // relative to those spaces.
  follower->setActive(false);
  auto* copy = follower->addComponent<CopyTransformInReferenceSpace>();
  copy->source = source->transform();
  copy->sourceReferenceSpace.spaceTransform = sourceRig->transform();
  copy->referenceSpace.spaceTransform = rig->transform();
  copy->rotationOffset = Quaternion::euler(0, 0, 45);  // not used by this form
  follower->setActive(true);
  frames(1);
  ASSERT_TRUE(copy->inited);
  auto at = [&] { return follower->transform()->position(); };
  auto angle = [&] { return follower->transform()->eulerAngles().z; };

  // Within its space the source goes from (1, 0) to (2, 2), a motion of (1, 2). The follower
  // started at (2, 0) in its own space, so it comes to (3, 2) there, which is (3, 7) in the world
  // with the rig at (0, 5).
  source->transform()->setLocalPosition(Vector3(2, 2, 0));
  frames(1);
  EXPECT_NEAR((at() - Vector3(3, 7, 0)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR(Mathf::deltaAngle(angle(), 0), 0, 0.01f);
  sourceRig->transform()->setPosition(Vector3(15, 0, 0));
  frames(1);
  EXPECT_NEAR((at() - Vector3(3, 7, 0)).magnitude(), 0, 1e-4f) << "the source's space moved, not the source in it";
  // The rig rises by 3 and takes the follower from y 7 to y 10.
  rig->transform()->setPosition(Vector3(0, 8, 0));
  frames(1);
  EXPECT_NEAR((at() - Vector3(3, 10, 0)).magnitude(), 0, 1e-4f);
  source->transform()->setLocalRotation(Quaternion::euler(0, 0, 30));
  frames(1);
  EXPECT_NEAR(Mathf::deltaAngle(angle(), 30), 0, 0.01f);
  // The rotations add up: 90 from the rig and 30 from the source give 120.
  rig->transform()->setRotation(Quaternion::euler(0, 0, 90));
  frames(1);
  EXPECT_NEAR(Mathf::deltaAngle(angle(), 120), 0, 0.01f);
  EXPECT_NEAR((at() - Vector3(3, 10, 0)).magnitude(), 0, 1e-4f) << "a space turns rotations, not positions";

  // Without the start, the source's local (2, 2) is used as it is: added to the rig's (0, 8) it
  // gives (2, 10). The angle stays at 90 + 30.
  copy->relativeToStart = false;
  frames(1);
  EXPECT_NEAR((at() - Vector3(2, 10, 0)).magnitude(), 0, 1e-4f) << "the source's place in its space, in the own space";
  EXPECT_NEAR(Mathf::deltaAngle(angle(), 120), 0, 0.01f);
  copy->copyPosition = false;
  // The source moves away to local x -3, but with position copying off the follower keeps its last
  // place.
  source->transform()->setLocalPosition(Vector3(-3, 0, 0));
  frames(1);
  EXPECT_NEAR((at() - Vector3(2, 10, 0)).magnitude(), 0, 1e-4f);
}

// From the eye at (1, 1, 0) to the target at (4, 1, 4) is (3, 0, 4), of length 5. Divided by 5
// that is the forward direction (0.6, 0, 0.8), and 5 becomes the beam's y scale.
TEST_F(PhysicsHelpersTest, LookAt3DFacesItsTargetAndStretchesToItsDistance) {
  GameObject* eye = GameObject::create("Eye");
  eye->transform()->setPosition(Vector3(1, 1, 0));
  GameObject* beam = GameObject::create("Beam", eye);
  // Uneven x and z scales show that only y is stretched and the thickness is kept.
  beam->transform()->setLocalScale(Vector3(0.2f, 1, 0.3f));
  GameObject* target = GameObject::create("Target");
  target->transform()->setPosition(Vector3(4, 1, 4));
  auto* look = eye->addComponent<LookAt3D>();
  look->target = target->transform();
  look->scaleToDistance = beam->transform();
  frames(1);
  EXPECT_NEAR((eye->transform()->forward() - Vector3(0.6f, 0, 0.8f)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR((eye->transform()->up() - Vector3(0, 1, 0)).magnitude(), 0, 1e-4f) << "kept upright";
  EXPECT_NEAR((beam->transform()->localScale() - Vector3(0.2f, 5, 0.3f)).magnitude(), 0, 1e-4f);
  target->transform()->setPosition(Vector3(1, 1, -2));
  frames(1);
  EXPECT_NEAR((eye->transform()->forward() - Vector3(0, 0, -1)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR(beam->transform()->localScale().y, 2, 1e-4f);
  // The reference is cleared before the target moves, so any turn seen afterwards would come from
  // an object the component should no longer follow.
  look->target.reset();
  target->transform()->setPosition(Vector3(9, 1, 0));
  frames(1);
  EXPECT_NEAR((eye->transform()->forward() - Vector3(0, 0, -1)).magnitude(), 0, 1e-4f) << "no target: left as it is";
}

}  // namespace obstacletest
