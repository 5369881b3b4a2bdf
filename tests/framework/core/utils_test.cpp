/*
 * Checks the helper functions for transforms, scene objects, cameras, rectangles and physics
 * against results worked out by hand. Most tests start from the small tree built by the fixture
 * and change it in place, so the steps within a test depend on the ones before. Destruction and
 * physics forces take effect when frames run, which is why results are read after a call to
 * frames. Physics tests create a PhysicsOn first, so that the module is in the engine before
 * bodies are made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CachedBehaviour.h"
#include "framework/core/CameraExtension.h"
#include "framework/core/Physics2DExt.h"
#include "framework/core/PhysicsExtensions.h"
#include "framework/core/PrintHierarchy.h"
#include "framework/core/ReferenceSpace.h"
#include "framework/core/SceneObjectExtension.h"
#include "framework/core/TransformExtension.h"
#include "framework/core/TransformValues.h"
#include "framework/core/UiRectExtension.h"
#include "framework/core/Rigidbody2DExtensions.h"

using namespace engine;

namespace {

// Two empty kinds that differ in type alone, so a test can remove one and check that the other
// stays.
class UtilsTestMarker : public Behaviour {
  TW_CLASS(UtilsTestMarker, engine::Behaviour)
};
class UtilsTestOther : public Behaviour {
  TW_CLASS(UtilsTestOther, engine::Behaviour)
};
class UtilsTestCached : public CachedBehaviour {
  TW_CLASS(UtilsTestCached, CachedBehaviour)
};

}  // namespace

TW_REGISTER(UtilsTestMarker) {}
TW_REGISTER(UtilsTestOther) {}
TW_REGISTER(UtilsTestCached) {}

namespace {

// Physics for one test, taken out of the engine however the test ends.
struct PhysicsOn {
  explicit PhysicsOn(Engine& e) : engine(e) {
    engine.addModule(&module);
    // Without gravity, a velocity can come only from the force under test.
    Physics2D::setGravity({0, 0});
  }
  // A destructor's body runs before the members are destroyed, so the engine lets go of the module
  // while it still exists.
  ~PhysicsOn() { engine.removeModule(&module); }
  Engine& engine;
  // Owned here but lent to the engine by address, so this object must not move and the engine has
  // to outlive it.
  Physics2DModule module;
};

class UtilsTest : public fwtest::FrameworkTest {
protected:
  // A (root) with children B and C; B has a child D.
  void SetUp() override {
    FrameworkTest::SetUp();
    a = GameObject::create("A");
    b = GameObject::create("B", a);
    c = GameObject::create("C", a);
    d = GameObject::create("D", b);
  }
  // Plain pointers that own nothing. They dangle once their object is destroyed, so tests that
  // destroy objects watch them through Ref.
  GameObject *a, *b, *c, *d;
};

TEST_F(UtilsTest, SearchesAndPaths) {
  EXPECT_EQ(TransformExtension::searchChildren(a->transform(), "A"), a->transform()) << "the transform itself first";
  EXPECT_EQ(TransformExtension::searchChildren(a->transform(), "D"), d->transform());
  // The search goes down from C and does not look at siblings, so D under B is not found.
  EXPECT_EQ(TransformExtension::searchChildren(c->transform(), "D"), nullptr);
  EXPECT_EQ(TransformExtension::searchParents(d->transform(), "A"), a->transform());
  EXPECT_EQ(TransformExtension::searchParents(d->transform(), "C"), nullptr);
  EXPECT_EQ(SceneObjectExtension::GetFullPathInScene(b, "/"), "/A/B");
  // Names run from the root down to the transform, joined by the two UTF-8 bytes of the » sign
  // with a space on each side.
  EXPECT_EQ(PrintHierarchy::ForTransform(d->transform()), "A \xC2\xBB B \xC2\xBB D");
  // The optional function turns each transform into its text; the separators stay outside it.
  EXPECT_EQ(PrintHierarchy::ForTransform(b->transform(), [](const Transform* t) { return "<" + t->name() + ">"; }),
            "<A> \xC2\xBB <B>");

  // The path is relative: it starts at a child of A and leaves A itself out.
  EXPECT_EQ(TransformExtension::findWithNameVerbose(a->transform(), "B/D"), d->transform());
  LogCapture log;
  EXPECT_EQ(TransformExtension::findWithNameVerbose(a->transform(), "Nope"), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot find SceneObject with name: Nope"));
}

TEST_F(UtilsTest, ChildrenOperations) {
  c->setActive(false);
  EXPECT_EQ(TransformExtension::getActiveChildCount(a->transform()), 1);
  EXPECT_EQ(TransformExtension::getActiveChildren(a->transform()), std::vector<Transform*>{b->transform()});
  TransformExtension::setActiveChildren(a->transform(), true);
  EXPECT_TRUE(c->activeSelf());

  c->addComponent<UtilsTestMarker>();
  GameObject* e = GameObject::create("E", a);
  // A Ref turns false when its object is gone, which a raw pointer cannot show.
  Ref<GameObject> rb(b), rc(c), re(e);
  // C is the one child with the marker. It is switched off within the call and destroyed by the
  // next frame, so the two effects are checked on either side of frames.
  TransformExtension::destroyAllChildrenWith<UtilsTestMarker>(a->transform());
  EXPECT_FALSE(c->activeSelf()) << "deactivated at once";
  frames(1);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(rb);
  TransformExtension::destroyAllChildrenExcept(a->transform(), e->transform());
  frames(1);
  EXPECT_FALSE(rb);
  EXPECT_TRUE(re);
  // A null transform is accepted and nothing happens.
  TransformExtension::destroyAllChildren(nullptr);
  // Goes through a behaviour on the parent. E is still active right after the call and disappears
  // with the next frame.
  BehaviourExtension::destroyAllChildren(a->addComponent<UtilsTestOther>());
  EXPECT_TRUE(e->activeSelf()) << "the behaviour form does not deactivate";
  frames(1);
  EXPECT_FALSE(re);
}

TEST_F(UtilsTest, ReparentingAndResets) {
  GameObject* target = GameObject::create("Target");
  // Placed away from the origin, so that children which kept their local pose instead of their
  // world pose would visibly shift.
  target->transform()->setPosition({10, 0, 0});
  d->transform()->setPosition({1, 2, 3});
  // Flattens the tree: deeper descendants become direct children too, so D leaves B and ends at
  // index 1, between B at 0 and C at 2.
  TransformExtension::parentAllChildrenTo(a->transform(), target->transform(), true);
  EXPECT_EQ(target->childCount(), 3u) << "B, its child D, then C, depth first";
  EXPECT_EQ(target->child(1), d);
  EXPECT_TRUE(Vector3::approximately(d->transform()->position(), {1, 2, 3})) << "world poses stay";

  // Gives D a scale and a turn, so that the reset below has something to clear.
  d->transform()->setLocalScale({2, 2, 2});
  d->transform()->setLocalRotation(Quaternion::euler(0, 0, 30));
  // The new parent comes first and the child second.
  TransformExtension::parentToOrigo(a->transform(), d->transform());
  EXPECT_EQ(d->parent(), a);
  EXPECT_EQ(d->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(d->transform()->localScale(), Vector3::one());

  // A is turned so that B inherits a rotation. A world rotation of identity then needs a local one
  // of -45 degrees, which a mere local reset would not give.
  a->transform()->setRotation(Quaternion::euler(0, 0, 45));
  // B went to Target above and has to come back under A before the resets are tried.
  b->setParent(a);
  b->transform()->setLocalPosition({1, 1, 0});
  // False leaves the position alone, so (1, 1, 0) survives; the call with true below clears it.
  TransformExtension::resetWorld(b->transform(), false);
  EXPECT_TRUE(Quaternion::approximately(b->transform()->rotation(), Quaternion::identity()));
  EXPECT_TRUE(Vector3::approximately(b->transform()->localPosition(), {1, 1, 0}));
  TransformExtension::resetLocal(b->transform(), true);
  EXPECT_EQ(b->transform()->localPosition(), Vector3::zero());

  TransformExtension::setLayerRecursively(a->transform(), 5);
  EXPECT_EQ(d->layer(), 5);
  // A mask has one bit per layer: layer 5 matches 1 << 5 = 32 and not 1 << 4 = 16.
  EXPECT_TRUE(SceneObjectExtension::IsInLayerMask(d, 1u << 5));
  EXPECT_FALSE(SceneObjectExtension::IsInLayerMask(d, 1u << 4));
}

TEST_F(UtilsTest, LookAt2DTurnsAboutTheForwardAxis) {
  b->transform()->setPosition({1, 1, 0});
  // From (1, 1) to (1, 5) the direction is (0, 4), straight up. An unturned object faces along x,
  // so the angle is 90.
  TransformExtension::lookAt2D(b->transform(), Vector3(1, 5, 0));
  EXPECT_NEAR(b->transform()->eulerAngles().z, 90, 1e-3);
  c->transform()->setPosition({-2, 1, 0});
  // The form that takes a transform: from (1, 1) to (-2, 1) the direction is (-3, 0), which is 180
  // degrees.
  TransformExtension::lookAt2D(b->transform(), c->transform());
  EXPECT_NEAR(b->transform()->eulerAngles().z, 180, 1e-3);
}

TEST_F(UtilsTest, SnapshotsAndReferenceSpaces) {
  b->transform()->setPosition({1, 2, 3});
  b->transform()->setLocalScale({2, 1, 1});
  TransformValues v;
  v.copyFrom(b->transform());
  // Position and scale are overwritten so that the copy back has to restore both.
  b->transform()->setPosition({0, 0, 0});
  b->transform()->setLocalScale({1, 1, 1});
  v.copyTo(b->transform());
  EXPECT_TRUE(Vector3::approximately(b->transform()->position(), {1, 2, 3}));
  EXPECT_EQ(b->transform()->localScale(), Vector3(2, 1, 1));
  TransformValues::copy(b->transform(), c->transform(), true, false);
  EXPECT_TRUE(Vector3::approximately(c->transform()->position(), {1, 2, 3}));

  ReferenceSpace space;
  EXPECT_EQ(space.toThisSpace(Vector3(1, 1, 1)), Vector3(1, 1, 1)) << "no reference: unchanged";
  a->transform()->setPosition({5, 0, 0});
  // The quarter turn must not affect points: (6, 1, 0) less (5, 0, 0) is (1, 1, 0), while undoing
  // the turn as well would give (1, -1, 0). Rotations do use it: 120 - 90 = 30, and back again.
  a->transform()->setRotation(Quaternion::euler(0, 0, 90));
  space.spaceTransform = a->transform();
  EXPECT_EQ(space.toThisSpace(Vector3(6, 1, 0)), Vector3(1, 1, 0)) << "a translation only";
  EXPECT_EQ(space.toWorldSpace(Vector3(1, 1, 0)), Vector3(6, 1, 0));
  Quaternion local = space.toThisSpace(Quaternion::euler(0, 0, 120));
  EXPECT_TRUE(Quaternion::approximately(local, Quaternion::euler(0, 0, 30)));
  EXPECT_TRUE(Quaternion::approximately(space.toWorldSpace(local), Quaternion::euler(0, 0, 120)));
}

TEST_F(UtilsTest, BoundsAndVisibility) {
  Bounds bounds;
  // The output starts with a stray value to show that a failed call resets it instead of leaving
  // it as it was.
  bounds.center = {9, 9, 9};
  EXPECT_FALSE(SceneObjectExtension::getCombinedBounds(a, bounds));
  EXPECT_EQ(bounds, Bounds());

  // A texture of 100 pixels covers one unit, so each sprite reaches 0.5 from its centre. With
  // centres at 0 and 3, the combined bounds run from -0.5 to 3.5 along x.
  auto sprite = Sprite::ofTexture(std::make_shared<Texture>(100, 100));
  b->transform()->setPosition({0, 0, 0});
  b->addComponent<SpriteRenderer>()->sprite = sprite;
  d->transform()->setPosition({3, 0, 0});
  d->addComponent<SpriteRenderer>()->sprite = sprite;
  ASSERT_TRUE(SceneObjectExtension::getCombinedBounds(a, bounds));
  EXPECT_NEAR(bounds.min().x, -0.5f, 1e-4);
  EXPECT_NEAR(bounds.max().x, 3.5f, 1e-4);

  GameObject* camObject = GameObject::create("Camera");
  camObject->transform()->setPosition({0, 0, 10});
  Camera* camera = camObject->addComponent<Camera>();
  EXPECT_TRUE(SceneObjectExtension::IsCenterVisibleFrom(b, camera));
  c->transform()->setPosition({100, 0, 0});
  EXPECT_FALSE(SceneObjectExtension::IsCenterVisibleFrom(c, camera));
  EXPECT_FALSE(SceneObjectExtension::IsVisibleFrom(c, camera)) << "no renderer: the centre decides";
  // The view reaches 10 x 9 / 16 / 2 = 2.8125 to each side. The centre at 3.2 lies outside, but
  // the left edge at 3.2 - 0.5 = 2.7 lies inside.
  d->transform()->setPosition({3.2f, 0, 0});  // centre outside a 9:16 view 10 high, picture reaches in
  EXPECT_FALSE(SceneObjectExtension::IsCenterVisibleFrom(d, camera));
  EXPECT_TRUE(SceneObjectExtension::IsVisibleFrom(d, camera));
}

TEST_F(UtilsTest, RemovingComponentsByKind) {
  b->addComponent<UtilsTestMarker>();
  b->addComponent<UtilsTestOther>();
  d->addComponent<UtilsTestOther>();
  // False keeps the removal to B itself, so the same kind of component on its child D stays.
  SceneObjectExtension::removeComponentsExcept<UtilsTestMarker>(b, false);
  frames(1);
  EXPECT_NE(b->getComponent<UtilsTestMarker>(), nullptr);
  EXPECT_EQ(b->getComponent<UtilsTestOther>(), nullptr);
  EXPECT_NE(d->getComponent<UtilsTestOther>(), nullptr) << "not recursive";
  // True walks the whole tree, from A through B down to D.
  SceneObjectExtension::removeComponents<UtilsTestOther>(a, true);
  frames(1);
  EXPECT_EQ(d->getComponent<UtilsTestOther>(), nullptr);
  // The transform is not of the spared kind, yet it has to survive the removal.
  EXPECT_NE(b->transform(), nullptr);
}

TEST_F(UtilsTest, CameraFrustumArithmetic) {
  GameObject* camObject = GameObject::create("Camera");
  camObject->transform()->setPosition({0, 0, 10});
  Camera* camera = camObject->addComponent<Camera>();
  camera->orthographic = false;
  // The angle is 2 x atan(height / 2 / distance) = 2 x atan(1) = 90 degrees. At that angle the
  // height is twice the distance, so 3 gives 6 and 6 gives 3 below.
  EXPECT_FLOAT_EQ(CameraExtension::getFovAngleForHeightAndDistance(camera, 2, 1), 90);
  CameraExtension::setFovAngleWithHeightAndDistance(camera, 2, 1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
  EXPECT_NEAR(CameraExtension::getFrustumHeightAtDistance(camera, 3), 6, 1e-4);
  EXPECT_NEAR(CameraExtension::getDistanceForFrustumHeight(camera, 6), 3, 1e-4);
  // Depth along the view axis, 10 - 0 = 10. The straight line to (1, 1, 0) would be a little
  // longer, about 10.1.
  EXPECT_FLOAT_EQ(CameraExtension::frustumDistance(camera, {1, 1, 0}), 10);
  // Height is the difference in y alone, 3 - (-1) = 4, and width the difference in x alone, 2 -
  // (-1) = 3; the other axes do not count.
  EXPECT_FLOAT_EQ(CameraExtension::frustumHeight(camera, {0, -1, 0}, {5, 3, 4}), 4);
  EXPECT_FLOAT_EQ(CameraExtension::frustumWidth(camera, {-1, 0, 0}, {2, 3, 4}), 3);
  // x and y are averaged to 1 and 2, but z is not: it stays 0 where an average would give 2.5.
  EXPECT_TRUE(Vector3::approximately(CameraExtension::getFrustumMidpoint(camera, {0, 0, 0}, {2, 4, 5}), {1, 2, 0}));
}

TEST_F(UtilsTest, UiRectangleCentre) {
  GameObject* ui = GameObject::create("Panel");
  auto* rect = ui->addComponent<RectTransform>();
  rect->setSizeDelta({200, 100});
  // With the pivot in a corner, the rectangle's position is not its centre, so a helper that
  // returned the position would fail.
  rect->setPivot({0, 0});
  Vector3 center = UiRectExtension::getWorldCenter(rect);
  Vector3 corners[4];
  rect->getWorldCorners(corners);
  // Corners 0 and 2 lie opposite each other, so their mean is the centre.
  EXPECT_TRUE(Vector3::approximately(center, (corners[0] + corners[2]) * 0.5f));
  EXPECT_EQ(UiRectExtension::getWorldCenter(nullptr), Vector3::zero());
}

TEST_F(UtilsTest, PhysicsShortcuts) {
  PhysicsOn physics(*engine_);
  auto body = [&](const char* name, Vector2 at) {
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition({at.x, at.y, 0});
    auto* rb = o->addComponent<Rigidbody2D>();
    o->addComponent<CircleCollider2D>();
    return rb;
  };
  Rigidbody2D* near = body("Near", {2, 0});
  Rigidbody2D* far = body("Far", {0, 5});
  // With a radius of 4, Near at distance 2 is reached and Far at distance 5 is not.
  Physics2DExt::ExplosionForce({0, 0}, 4, Physics2D::AllLayers, 10);
  frames(2);
  EXPECT_GT(near->velocity().x, 0) << "pushed away from the centre";
  EXPECT_NEAR(near->velocity().y, 0, 1e-4);
  EXPECT_EQ(far->velocity(), Vector2::zero()) << "beyond the radius";

  // Clears the velocity at once, without a frame, so the torque check below starts from rest.
  Rigidbody2DExtensions::stopMovement(near);
  EXPECT_EQ(near->velocity(), Vector2::zero());
  Rigidbody2DExtensions::AddTorqueAtPosition(near, 5, near->position());
  frames(2);
  EXPECT_GT(near->angularVelocity(), 0) << "a positive couple turns counter-clockwise";
  EXPECT_NEAR(near->velocity().magnitude(), 0, 1e-3) << "a couple does not move the body";
}

TEST_F(UtilsTest, ExplosionFallsOffLinearlyToTheRadius) {
  PhysicsOn physics(*engine_);
  auto make = [&](float x) {
    GameObject* o = GameObject::create("Body");
    o->transform()->setPosition({x, 0, 0});
    // No collider is needed, because the force is given to the body directly and not to whatever
    // lies in an area.
    return o->addComponent<Rigidbody2D>();
  };
  Rigidbody2D* half = make(-2);
  Rigidbody2D* close = make(-1);
  Rigidbody2D* atRadius = make(-4);
  // The share of the force is 1 - 2 / 4 = 0.5 for half, 1 - 1 / 4 = 0.75 for close and 1 - 4 / 4 =
  // 0 for atRadius.
  for (auto* rb : {half, close, atRadius}) Rigidbody2DExtensions::AddExplosionForce(rb, 8, Vector3(0, 0, 0), 4);
  frames(2);
  // Fatal on purpose: the next line divides by this velocity.
  ASSERT_LT(half->velocity().x, 0);
  // Comparing two equal bodies cancels mass and step length, so the falloff can be checked without
  // knowing either.
  EXPECT_NEAR(close->velocity().x / half->velocity().x, 0.75f / 0.5f, 1e-3) << "F x (1 - d / r)";
  EXPECT_EQ(atRadius->velocity(), Vector2::zero());
}

TEST_F(UtilsTest, CapsuleOverlapFollowsTheColliderPose) {
  PhysicsOn physics(*engine_);
  GameObject* area = GameObject::create("Wind");
  auto* capsule = area->addComponent<CapsuleCollider>();
  capsule->setRadius(0.5f);
  capsule->setHeight(4);
  capsule->setDirection(0);  // along x
  // Half the height is 2, and the scale of 2 along x stretches the reach to 4. The sphere at 3.2
  // is hit only if the scale counts, while the one at y 1.5 stays outside the radius of 0.5 either
  // way.
  area->transform()->setLocalScale({2, 1, 1});
  auto sphereAt = [&](const char* name, Vector3 p) {
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(p);
    o->addComponent<SphereCollider>()->setRadius(0.1f);
    return o->getComponent<SphereCollider>();
  };
  Collider* inside = sphereAt("Inside", {3.2f, 0, 0});
  Collider* above = sphereAt("Above", {0, 1.5f, 0});
  auto hits = PhysicsExtensions::OverlapCapsule(capsule, Layers::everything, QueryTriggerInteraction::Collide);
  // Looks for particular colliders and not for a number of hits, so further colliders in the
  // result do no harm.
  EXPECT_NE(std::find(hits.begin(), hits.end(), inside), hits.end()) << "the scale stretches the capsule along x";
  EXPECT_EQ(std::find(hits.begin(), hits.end(), above), hits.end());
  // Directions 0 to 2 stand for the axes. With 7 the sphere that was just hit must no longer be
  // found.
  capsule->setDirection(7);
  hits = PhysicsExtensions::OverlapCapsule(capsule, Layers::everything, QueryTriggerInteraction::Collide);
  EXPECT_EQ(std::find(hits.begin(), hits.end(), inside), hits.end()) << "an unknown direction is an empty shape";
}

TEST_F(UtilsTest, CachedBehaviourCachesItsObjectsComponents) {
  GameObject* o = GameObject::create("Cached");
  // Kept inactive until both components are on it, so that the cache is filled on activation with
  // the body already there.
  o->setActive(false);
  auto* rb = o->addComponent<Rigidbody2D>();
  auto* cached = o->addComponent<UtilsTestCached>();
  o->setActive(true);
  EXPECT_EQ(cached->rigidbody2D.get(), rb);
  EXPECT_EQ(cached->cachedTransform.get(), o->transform());
  EXPECT_EQ(cached->rigidbody.get(), nullptr);
  EXPECT_EQ(cached->getUiRect(), nullptr);
  // The rectangle was null a moment ago. The getter looks again while it has none, so a component
  // added later is found without a refresh.
  auto* rect = o->addComponent<RectTransform>();
  EXPECT_EQ(cached->getUiRect(), rect) << "fetched on first use when missing";
  auto* body3 = o->addComponent<Rigidbody>();
  // The plain field does not look again: a component added after activation stays unseen until
  // refreshComponentCache runs.
  EXPECT_EQ(cached->rigidbody.get(), nullptr);
  cached->refreshComponentCache();
  EXPECT_EQ(cached->rigidbody.get(), body3);
}

}  // namespace
