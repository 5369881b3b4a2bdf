// Forces, gravity changes and water of level designs, each by its own rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/Registry.h"
#include "physics/forces/Force2D.h"
#include "physics/forces/ForceGenerators.h"
#include "physics/forces/Gravity.h"
#include "physics/forces/TriggerForce2D.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/water/DynamicDrag2D.h"
#include "physics/water/WaterEffects.h"

using namespace engine;

namespace forcestest {

// A force that keeps each push it gives.
class RecordingForce : public Force2D {
  // Makes the class known to the engine's reflection; the matching TW_REGISTER stands below,
  // outside the namespace.
  TW_CLASS(RecordingForce, Force2D)
public:
  // Records first and then hands on to Force2D, so the body is really pushed. Repeated pushes and
  // single impulses both come through here, which lets one recorder serve both parts of the test.
  void applyToTarget(Vector2 f) override {
    pushes.push_back(f);
    pushTimes.push_back(float(Time::time()));
    Force2D::applyToTarget(f);
  }
  std::vector<Vector2> pushes;
  // The engine time of each push, added together with its entry in pushes. Clearing one list alone
  // breaks the match between them.
  std::vector<float> pushTimes;
};

// Runs the obstacle world without gravity, so that a velocity seen in a test comes from the force
// under test. A test that needs gravity sets it for itself.
class ForcesTest : public obstacletest::ObstacleTestWorld {
protected:
  void SetUp() override {
    ObstacleTestWorld::SetUp();
    // Set after the base has built its world, so that this value is the one that stands.
    Physics2D::setGravity({0, 0});
  }
  void TearDown() override {
    // Gravity is static and outlives the fixture, so without this line tests of other fixtures
    // would run weightless.
    Physics2D::setGravity({0, -9.81f});
    ObstacleTestWorld::TearDown();
  }
  // Creates the force on an object of its own, kept inactive until its target is set, so it never
  // wakes without a body. The other fields are set by the test after waking.
  template <class T>
  T* forceOn(Rigidbody2D* body) {
    GameObject* g = GameObject::create("Force");
    g->setActive(false);
    T* f = g->addComponent<T>();
    f->target = Ref<Rigidbody2D>(body);
    g->setActive(true);
    return f;
  }
};

}  // namespace forcestest

// Registered at global scope under the full name. The body is empty because the class has no
// fields to list for reflection.
TW_REGISTER(forcestest::RecordingForce) {}

namespace forcestest {

// Repeated every 0.5 s for 2 s, then idle; an impulse of 0 gives the set amount, of 3 gives 3.
TEST_F(ForcesTest, ForceRepeatsForItsTimeAndImpulsesTakeTheirAmount) {
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 1});
  auto* f = forceOn<RecordingForce>(body);
  f->amount = 2;
  f->repeatFrequency = 0.5f;
  f->repeatTime = 2;
  // A direction of length 1 along x makes the x of each recorded push equal to the amount used.
  f->fixedDirection = Vector3(1, 0, 0);
  frames(1);
  f->setAsRepeated();
  const float start = float(Time::time());
  while (Time::time() - start < 3.5) frames(1);
  // Pushes 0.5 s apart over 2 s are about four or five. The test accepts three to five and pins
  // the rhythm by the gaps between them, with 0.03 s allowed because pushes fall on whole frames.
  ASSERT_GE(f->pushTimes.size(), 3u);
  EXPECT_LE(f->pushTimes.size(), 5u);
  for (size_t i = 1; i < f->pushTimes.size(); ++i) EXPECT_NEAR(f->pushTimes[i] - f->pushTimes[i - 1], 0.5f, 0.03f);
  EXPECT_LE(f->pushTimes.back() - start, 2.05f) << "the repetition ends after its time";
  // When its time is over the force returns to single impulses, which the calls below rely on.
  EXPECT_EQ(f->mode, Force2D::Type::IMPULSE);

  f->pushes.clear();
  f->impulse(0);
  f->impulse(3);
  f->inverseDirection = true;
  f->impulse(0);
  ASSERT_EQ(f->pushes.size(), 3u);
  EXPECT_EQ(f->pushes[0], Vector2(2, 0));
  EXPECT_EQ(f->pushes[1], Vector2(3, 0));
  EXPECT_EQ(f->pushes[2], Vector2(-2, 0));
}

TEST_F(ForcesTest, OffCentreTorqueIsTurnedToTheCentreAndRepeatsEveryStep) {
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 1});
  // Capturing starts before the object is activated, so the warning is caught whether it comes on
  // waking or at the first step.
  LogCapture log;
  GameObject* g = GameObject::create("Torque");
  g->setActive(false);
  auto* t = g->addComponent<Torque2D>();
  t->target = Ref<Rigidbody2D>(body);
  t->applyTo = Force2D::Position::CENTER_OF_FORCE_OBJECT;
  t->mode = Force2D::Type::REPEATED;
  t->amount = 1;
  t->repeatFrequency = 10;  // ignored: a torque records no apply time
  g->setActive(true);
  steps(2);
  EXPECT_TRUE(log.contains("Torque to off center is not suported by physics engine"));
  EXPECT_EQ(t->applyTo, Force2D::Position::CENTER_OF_TARGET);
  float w1 = body->angularVelocity();
  steps(10);
  // Twelve steps of equal torque give about six times the speed of two. The factor 3 leaves room
  // for angular drag, yet fails if the 10 s of repeatFrequency were obeyed, since then no push
  // would follow.
  EXPECT_GT(body->angularVelocity(), w1 * 3) << "added every physics step";
}

// The zone pushes by mass (same acceleration), only bodies on its layers, and its body cache
// is emptied before it grows past its size.
TEST_F(ForcesTest, ForceZoneGivesEveryBodyTheSameAccelerationAndBoundsItsCache) {
  auto* zone = makeBox<TriggerForce2D>("Zone", {0, 0}, {10, 10}, true);
  zone->amount = 5;
  Rigidbody2D* light = boxBody("Light", {-2, 0}, {1, 1});
  Rigidbody2D* heavy = boxBody("Heavy", {2, 0}, {1, 1});
  // Three times the mass needs three times the force for the same acceleration, so equal speeds
  // after one step show that the zone multiplies by mass.
  heavy->setMass(3);
  zone->push(light->gameObject()->getComponent<Collider2D>());
  zone->push(heavy->gameObject()->getComponent<Collider2D>());
  steps(1);
  EXPECT_GT(light->velocity().y, 0);
  EXPECT_NEAR(light->velocity().y, heavy->velocity().y, 1e-4f);

  Rigidbody2D* other = boxBody("Other", {0, 3}, {1, 1});
  other->gameObject()->setLayer(5);
  // Leaves layer 0 alone in the mask. The body at (0, 3) lies inside the zone, so contacts found
  // by physics during the step must be refused just like the direct push.
  zone->layerMask = 1u << 0;
  zone->push(other->gameObject()->getComponent<Collider2D>());
  steps(1);
  EXPECT_EQ(other->velocity().y, 0) << "not on the zone's layers";

  // The earlier pushes left entries behind; the count below has to start from an empty cache, with
  // the mask open again.
  zone->refCache.clear();
  zone->layerMask = 0xFFFFFFFFu;
  std::vector<Collider2D*> colliders;
  // The bodies stand at y = 20, well above the zone's top at 5, so only the direct pushes below
  // can fill the cache.
  for (int i = 0; i < TriggerForce2D::MAX_CACHE_SIZE + 2; ++i)
    colliders.push_back(boxBody(engine::cat("B", i), {float(i), 20}, {0.5f, 0.5f})->gameObject()->getComponent<Collider2D>());
  // The size is tested before a new entry goes in, so the cache can hold one more than its limit.
  // With a limit of 3, four bodies would stay, and the fifth would empty the cache and be stored
  // alone.
  for (int i = 0; i <= TriggerForce2D::MAX_CACHE_SIZE; ++i) zone->push(colliders[size_t(i)]);
  EXPECT_EQ(zone->refCache.size(), size_t(TriggerForce2D::MAX_CACHE_SIZE + 1));
  zone->push(colliders.back());
  EXPECT_EQ(zone->refCache.size(), 1u) << "emptied before the next entry";
}

TEST_F(ForcesTest, ShakeForceIsCappedAndSinePushSwings) {
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 1});
  auto* shake = forceOn<AccelerometerForce2D>(body);
  // The force comes from the change since the last reading, so a previous reading of zero makes
  // the whole new one count.
  shake->prevAcceleration = Vector3();
  shake->step(Vector3(2, 0.5f, 0));  // 200 sideways, 50 up: cut to length 100
  steps(1);
  Vector2 v = body->velocity();
  // The force acts for one step: a body of mass 1 gains 100 * 0.02 = 2. The cut shortens the
  // vector without turning it, so y / x stays 50 / 200 = 0.25.
  EXPECT_NEAR(v.magnitude(), 100 * Time::fixedDeltaTime() / body->mass(), 1e-3f);
  EXPECT_NEAR(v.y / v.x, 0.25f, 1e-3f);

  auto* sine = GameObject::create("Sine")->addComponent<PhysicsMovementGeneratorSin>();
  // With awakeTime 0 the argument of forceAt is the time in the sine itself: 0.5 is its peak and
  // 1.5 its lowest point.
  sine->awakeTime = 0;
  sine->center = 0.5f;
  EXPECT_NEAR(sine->forceAt(0.5f).x, 1.0f, 1e-5f);
  EXPECT_NEAR(sine->forceAt(1.5f).x, -1.0f, 1e-5f);
  sine->center = 0;
  EXPECT_LE(sine->forceAt(0.5f).x, 0.0f) << "with centre 0 it only pushes against its direction";
}

TEST_F(ForcesTest, WindAndGravityScaleRestoreWhatTheySaved) {
  // The fixture turned gravity off; a value other than zero is needed to see that it is kept and
  // brought back.
  Physics2D::setGravity({0, -10});
  GeneralWind::remove();
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -10)) << "nothing to remove before a wind";
  GeneralWind::setTo({2, 0});
  // A second wind replaces the first and is not added to it: x becomes -1, not 2 - 1 = 1, and the
  // gravity saved before the first wind stays the saved one.
  GeneralWind::setTo({-1, 0});
  EXPECT_EQ(Physics2D::gravity(), Vector2(-1, -10));
  GeneralWind::remove();
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -10));
  EXPECT_EQ(GeneralWind::_currentWind(), Vector2());

  GameObject* g = GameObject::create("Gravity");
  g->setActive(false);
  auto* scale = g->addComponent<GravityModifier2D>();
  scale->multiply = 0.5f;
  scale->modifyOnEnable = true;
  // Activation already modifies once because of modifyOnEnable: -10 becomes -5. If the next call
  // started from the halved value, the result would be -2.5, and disabling would bring back -5.
  g->setActive(true);
  scale->modify();  // a second modify must not save the halved gravity
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -5));
  g->setActive(false);
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -10));
}

// Along the optimal direction the best drag, against it the backwards one, sideways the worst.
TEST_F(ForcesTest, DirectionalDragByTheWayTheBodyMoves) {
  struct Case {
    Vector2 velocity;
    float drag;
  };
  // The choice follows the cosine between velocity and optimal direction: 1 gives the best drag,
  // -1 the backwards drag and 0 the worst.
  const Case cases[] = {{{0, 3}, 0.1f}, {{0, -3}, 0.5f}, {{3, 0}, 2.0f}};
  for (const Case& c : cases) {
    Rigidbody2D* body = boxBody("Fish", {0, 0}, {1, 1});
    GameObject* g = body->gameObject();
    auto* drag = g->addComponent<DynamicDirectionalDrag2D>();
    // The length of 2 is deliberate input: the direction must be brought to length 1, or the dot
    // product would come out twice too large.
    drag->optimalDir = {0, 2};
    // Without a water zone the body is always in water.
    drag->waterDrag.bestDrag = 0.1f;
    drag->waterDrag.backwardsDrag = 0.5f;
    drag->waterDrag.worstDrag = 2.0f;
    drag->useWaterEffects = false;
    steps(1);
    // The velocity is set after a first step has let the component start, so the next step picks
    // the drag from this velocity.
    body->setVelocity(c.velocity);
    steps(1);
    EXPECT_NEAR(body->drag(), c.drag, 1e-4f) << c.velocity.x << "," << c.velocity.y;
    // The next case puts its body in the same place, and two overlapping boxes would push each
    // other apart.
    Object::destroyImmediate(g);
  }
}

// Lift in water, a splash count at each entry, and no NaN with a surface query and no
// smoother size.
TEST_F(ForcesTest, WaterLiftsAndCountsEntries) {
  auto* zoneCollider = makeBox<WaterSystem>("Pool", {0, 0}, {20, 4}, true)->gameObject()->getComponent<Collider2D>();
  // makeBox needs a component type, but the pool is wanted as a bare trigger area here. The
  // WaterSystem is removed at once and a separate one is made later for the surface query.
  Object::destroyImmediate(zoneCollider->gameObject()->getComponent<WaterSystem>());
  Rigidbody2D* body = boxBody("Box", {0, 10}, {1, 1});
  auto* water = body->gameObject()->addComponent<DynamicDrag2D>();
  water->waterTrigger = Ref<Collider2D>(zoneCollider);
  // For a body of mass 1 a lift of 30 is about three times the pull of gravity, so the box must
  // come up again after its fall.
  water->waterLiftPower = {0, 30};
  water->waterDrag.linearDrag = 3;
  water->useWaterEffects = false;
  Physics2D::setGravity({0, -9.81f});
  // The box falls from y = 10 to the pool's top at 2. The limit of 600 steps ends the loop if
  // contact never comes, and the ASSERT then reports it.
  for (int i = 0; i < 600 && water->waterContactAmount == 0; ++i) steps(1);
  ASSERT_EQ(water->waterContactAmount, 1) << "fell into the pool";
  steps(120);
  // The pool ends at y = -2, so a box with its centre under -2.5 would have dropped right through
  // it.
  EXPECT_GT(body->transform()->position().y, -2.5f) << "the lift holds it up";
  EXPECT_FLOAT_EQ(body->drag(), 3);

  GameObject* sys = GameObject::create("WaterSystem");
  sys->addComponent<WaterSystem>();
  water->useWaterSystemForAccuratePosition = true;
  // A size of 0 would be a division by zero if used as it stands, and one NaN in the velocity
  // stays there for good.
  water->waterLiftSmootherSize = 0;
  steps(2);
  EXPECT_FALSE(std::isnan(body->velocity().y));
  EXPECT_FALSE(std::isnan(water->waterLiftSmoothing));
  water->waterLiftSmootherSize = 1;
  steps(1);
  EXPECT_FLOAT_EQ(water->waterLiftSmoothing, 0.5f) << "the fixed surface query halves the lift";
}

TEST_F(ForcesTest, SplashSizeFollowsTheHit) {
  auto* effects = GameObject::create("Effects")->addComponent<WaterEffects>();
  for (int i = 0; i < 4; ++i) effects->splashEffects.emplace_back(GameObject::create("Splash")->addComponent<ParticleSystem>());
  // The index is the strength times the number of effects, rounded down: 0.999 * 4 gives 3 and 0.2
  // * 4 gives 0. A strength of 1 would give 4, one past the last effect, which is why 0.999 is the
  // top value.
  EXPECT_EQ(effects->splashIndex(0.999f), 3);
  EXPECT_EQ(effects->splashIndex(0.2f), 0);
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 1});
  body->setVelocity({0, -1});
  EXPECT_NEAR(effects->splashStrength(body, 1), 0.7f, 1e-5f);
  EXPECT_NEAR(effects->splashStrength(body, 0), 0.999f, 1e-5f);
  body->setVelocity({0, -4});
  EXPECT_EQ(effects->bubbleCount(body, 1), 4);

  // A hard flat hit plays the biggest splash where the body meets the water; a slow one none.
  for (auto& splash : effects->splashEffects) splash->stop();
  effects->createSplash(body, 0);
  EXPECT_TRUE(effects->splashEffects[3]->isPlaying());
  EXPECT_FALSE(effects->splashEffects[0]->isPlaying());
  EXPECT_NEAR(effects->splashEffects[3]->transform()->position().y, 1.5f, 1e-4f) << "raised by the position bias";
  body->setVelocity({0, -1});
  effects->createSplash(body, 0);
  // The same speed gave a strength of 0.7 above, so it is the minimum magnitude that stops this
  // splash. The biggest effect is left out of the check because it may still be playing from the
  // hit before.
  EXPECT_FALSE(effects->splashEffects[0]->isPlaying()) << "below the minimum magnitude";
}

}  // namespace forcestest

namespace forcestest {

// Each step a sync keeps `smooth` of each body's own velocity and takes the rest of the target
// velocity, for its time only; an empty entry of the list is skipped.
TEST_F(ForcesTest, VelocitySyncPullsEveryTargetForItsTimeOnly) {
  Rigidbody2D* a = boxBody("A", {0, 0}, {1, 1});
  Rigidbody2D* b = boxBody("B", {5, 0}, {1, 1});
  // Without angular drag the spin changes through the sync alone and the expected numbers are
  // exact.
  for (Rigidbody2D* r : {a, b}) r->setAngularDrag(0);
  a->setVelocity({10, 0});
  a->setAngularVelocity(90);
  auto* sync = GameObject::create("Sync")->addComponent<VelocitySync2D>();
  sync->targets = {Ref<Rigidbody2D>(a), Ref<Rigidbody2D>(), Ref<Rigidbody2D>(b)};
  sync->targetVelocity = {2, 2};
  sync->smooth = 0.25f;
  sync->syncAngularVelocity = true;
  sync->targetAngularVelocity = 30;
  sync->angularSmooth = 0.25f;
  // applyTime has not been set yet, so this call must neither start the sync nor touch the
  // velocities.
  sync->apply();
  EXPECT_FALSE(sync->applying) << "no time to apply for";
  steps(2);
  EXPECT_EQ(a->velocity(), Vector2(10, 0));

  sync->applyTime = 0.2f;
  sync->apply();
  steps(1);
  // One step keeps 0.25 of the old value and takes 0.75 of the target: x = 2.5 + 1.5 = 4, y = 0 +
  // 1.5 = 1.5, spin = 22.5 + 22.5 = 45. The resting body gets just the target's share. That it is
  // reached at all shows the empty entry before it was passed over.
  EXPECT_NEAR(a->velocity().x, 4, 1e-4f);
  EXPECT_NEAR(a->velocity().y, 1.5f, 1e-4f);
  EXPECT_NEAR(a->angularVelocity(), 45, 1e-3f);
  EXPECT_NEAR(b->velocity().x, 1.5f, 1e-4f);
  EXPECT_NEAR(b->angularVelocity(), 22.5f, 1e-3f);
  steps(2);
  // The same rule twice more: x goes 4, 2.5, 2.125 and y goes 1.5, 1.875, 1.96875.
  EXPECT_NEAR(a->velocity().x, 2.125f, 1e-4f);
  EXPECT_NEAR(a->velocity().y, 1.96875f, 1e-4f);
  int more = 0;
  // Three steps have already run, and 0.2 s are 10 steps of 0.02 s. The limit of 100 keeps a sync
  // that does not end from hanging the test.
  while (sync->applying && more < 100) {
    steps(1);
    ++more;
  }
  EXPECT_NEAR(3 + more, 10, 2) << "about 0.2 s of steps";
  // By now the body moves at nearly the target velocity, so it is set far away from it; a sync
  // still at work would pull it back at once.
  a->setVelocity({10, 0});
  steps(1);
  EXPECT_EQ(a->velocity(), Vector2(10, 0)) << "over after its time";

  sync->apply();
  steps(1);
  EXPECT_NEAR(a->velocity().x, 4, 1e-4f);
  sync->stopApplying();
  a->setVelocity({10, 0});
  steps(1);
  EXPECT_EQ(a->velocity(), Vector2(10, 0));
}

// d = right . (velocity of calculateFrom - velocity of the target): below the minimum the target
// is turned against d; at or above it the booster may switch itself off.
TEST_F(ForcesTest, VectorBoosterTurnsAgainstTheDifferenceAlongItsRightVector) {
  struct Case {
    const char* name;
    float rotation;
    Vector2 fromVelocity, ownVelocity;
    float addForce;
    bool disableWhenReached;
    int wantSign;  // of the torque; 0: none
    bool wantEnabled;
    const char* wantLog;
  };
  // A positive d turns the target clockwise, and a d of 0 counts as not positive, so bodies that
  // move alike still get a positive torque. In the last row d = 0 - (-3) = 3, over the minimum of
  // 2. The quarter-turn rows leave the number out of the log text, since the turned right vector
  // need not be exact.
  const Case cases[] = {
      {"other faster to the right", 0, {1, 0}, {0, 0}, 1, false, -1, true, "AngularVelocity of Boat boosted from 1"},
      {"other slower", 0, {-1, 0}, {0, 0}, 1, false, 1, true, "AngularVelocity of Boat boosted from -1"},
      {"both alike", 0, {0.5f, 0}, {0.5f, 0}, 1, false, 1, true, "AngularVelocity of Boat boosted from 0"},
      {"turned a quarter: right is up", 90, {0, 1}, {0, 0}, 1, false, -1, true, "AngularVelocity of Boat boosted"},
      {"turned a quarter: sideways motion counts nothing", 90, {1.5f, 0}, {0, 0}, 1, false, 1, true,
       "AngularVelocity of Boat boosted"},
      {"no force to add", 0, {1, 0}, {0, 0}, 0, false, 0, true, "AngularVelocity of Boat boosted from 1"},
      {"enough difference", 0, {3, 0}, {0, 0}, 1, false, 0, true, "No AngularVelocity boost needed for Boat with 3"},
      {"enough, and done", 0, {0, 0}, {-3, 0}, 1, true, 0, false, "No AngularVelocity boost needed for Boat with 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody2D* other = boxBody("Other", {0, 5}, {1, 1});
    other->setVelocity(c.fromVelocity);
    Rigidbody2D* boat = boxBody("Boat", {0, 0}, {1, 1});
    boat->setAngularDrag(0);
    boat->setInertia(0.5f);
    boat->transform()->setRotation(Quaternion::euler(0, 0, c.rotation));
    boat->setVelocity(c.ownVelocity);
    auto* booster = boat->gameObject()->addComponent<VectorAngularVelocityBooster2D>();
    ASSERT_EQ(booster->target.get(), boat) << "its own body";
    booster->calculateFrom = Ref<Rigidbody2D>(other);
    booster->minMagnitude = 2;
    booster->addForce = c.addForce;
    booster->disableWhenMinMagnitudeReached = c.disableWhenReached;
    // A new capture for each case keeps a message of an earlier case from satisfying this one.
    LogCapture log;
    steps(1);
    // Torque over inertia, for one step, in degrees: 1 / 0.5 * 0.02 = 0.04 rad/s, about 2.29
    // degrees a second.
    float want = c.wantSign * c.addForce / 0.5f * Time::fixedDeltaTime() * Mathf::Rad2Deg;
    EXPECT_NEAR(boat->angularVelocity(), want, 1e-3f);
    EXPECT_EQ(booster->enabled, c.wantEnabled);
    EXPECT_TRUE(log.contains(c.wantLog));
    Object::destroyImmediate(other->gameObject());
    Object::destroyImmediate(boat->gameObject());
  }
}

TEST_F(ForcesTest, VectorBoosterWaitsForBothBodiesAndEnableTurnsItOn) {
  Rigidbody2D* boat = boxBody("Boat", {0, 0}, {1, 1});
  auto* booster = boat->gameObject()->addComponent<VectorAngularVelocityBooster2D>();
  booster->minMagnitude = 2;
  booster->addForce = 1;
  steps(2);
  EXPECT_EQ(boat->angularVelocity(), 0.0f) << "nothing to compare with";
  booster->calculateFrom = Ref<Rigidbody2D>(boxBody("Other", {0, 5}, {1, 1}));
  booster->enabled = false;
  steps(2);
  EXPECT_EQ(boat->angularVelocity(), 0.0f);
  LogCapture log;
  booster->enable();
  EXPECT_TRUE(log.contains("VectorAngularVelocity boosting enabled for Boat"));
  steps(1);
  // Both bodies are at rest, so d is 0, which is below the minimum and gives a positive torque.
  EXPECT_GT(boat->angularVelocity(), 0.0f);
}

// The lift of the water component follows which way the body faces: over the limit of the dot
// product of its up vector with the direction, the one lift, else the other.
TEST_F(ForcesTest, AngularToggleLiftFollowsTheWayTheBodyFaces) {
  struct Case {
    float rotation;
    Vector2 dotDirection;
    bool wantOver;
  };
  // cos 84 is about 0.1 and cos 96 about -0.1, so these two rows hold the default limit close to
  // 0. Turned by -90 degrees the up vector is (1, 0) and agrees with the direction; turned by 90
  // it is (-1, 0) and points against it.
  const Case cases[] = {{0, {0, 1}, true},    {84, {0, 1}, true},     {96, {0, 1}, false},
                        {180, {0, 1}, false}, {-90, {1, 0}, true},    {90, {1, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " against " << c.dotDirection.x << "," << c.dotDirection.y);
    Rigidbody2D* boat = boxBody("Boat", {0, 0}, {1, 1});
    boat->transform()->setRotation(Quaternion::euler(0, 0, c.rotation));
    GameObject* g = boat->gameObject();
    auto* water = g->addComponent<DynamicDrag2D>();  // no zone: always in water
    water->useWaterEffects = false;
    auto* toggle = g->addComponent<AngularToggleWaterLift2D>();
    toggle->dotDirection = c.dotDirection;
    toggle->waterLiftWhenOverLimit = {0, 20};
    toggle->waterLiftWhenUnderLimit = {0, -5};
    ASSERT_EQ(toggle->target.get(), water) << "the one on its own object";
    // Two steps let both components run whatever their order. The speed is compared over a third
    // step, when the lift is sure to be the chosen one; without gravity its sign decides whether
    // the body rises or sinks.
    steps(2);
    EXPECT_EQ(water->waterLiftPower, c.wantOver ? Vector2(0, 20) : Vector2(0, -5));
    float before = boat->velocity().y;
    steps(1);
    EXPECT_EQ(boat->velocity().y > before, c.wantOver) << "and the body gets that lift";
    Object::destroyImmediate(g);
  }
  // Without a water component to set, nothing happens.
  auto* alone = GameObject::create("Alone")->addComponent<AngularToggleWaterLift2D>();
  steps(1);
  EXPECT_FALSE(alone->target);
}

// A recursive water component gives each body below it a component of its own kind with its
// values (a body's override taking its own lift); kinematic bodies and bodies with their own
// component are left alone, except that the directional drag spreads to kinematic ones too.
TEST_F(ForcesTest, RecursiveWaterSpreadsToTheBodiesBelow) {
  auto* zone = GameObject::create("Pool")->addComponent<BoxCollider2D>();
  zone->setSize({40, 40});
  zone->setIsTrigger(true);
  GameObject* raft = GameObject::create("Raft");
  // The raft stays inactive until its whole tree stands, so the bodies below it are there to be
  // found when the water component wakes.
  raft->setActive(false);
  raft->addComponent<Rigidbody2D>();
  raft->addComponent<BoxCollider2D>();
  auto* water = raft->addComponent<DynamicDrag2D>();
  water->recursive = true;
  water->waterTrigger = Ref<Collider2D>(zone);
  water->waterLiftPower = {0, 5};
  water->useWaterEffects = false;
  water->waterDrag.linearDrag = 2;
  water->waterDrag.angularDrag = 1;
  water->airDrag.linearDrag = 0.3f;
  Rigidbody2D* plank = boxBody("Plank", {2, 0}, {1, 0.2f}, RigidbodyType2D::Dynamic, raft);
  Rigidbody2D* nail = boxBody("Nail", {2, 1}, {0.1f, 0.1f}, RigidbodyType2D::Dynamic, plank->gameObject());
  Rigidbody2D* cork = boxBody("Cork", {-2, 0}, {0.3f, 0.3f}, RigidbodyType2D::Dynamic, raft);
  auto* override = cork->gameObject()->addComponent<DynamicDrag2DValueOverride>();
  // Only the lift is marked as overridden, so the cork must still receive the raft's drags, zone
  // and effects setting.
  override->overrideWaterLiftPower = true;
  override->waterLiftPower = {0, 9};
  Rigidbody2D* mast = boxBody("Mast", {0, 2}, {0.2f, 1}, RigidbodyType2D::Kinematic, raft);
  Rigidbody2D* sail = boxBody("Sail", {0, 3}, {1, 1}, RigidbodyType2D::Dynamic, raft);
  auto* own = sail->gameObject()->addComponent<DynamicDrag2D>();
  own->waterLiftPower = {0, 1};
  raft->setActive(true);
  frames(1);

  for (Rigidbody2D* r : {plank, nail, cork}) {
    SCOPED_TRACE(r->gameObject()->name());
    auto comps = r->gameObject()->getComponents<DynamicDrag2D>();
    // Exactly one: the nail lies below both the raft and the plank, so a copy on the plank that
    // spread again would give it a second component.
    ASSERT_EQ(comps.size(), 1u);
    DynamicDrag2D* got = comps[0];
    EXPECT_EQ(got->waterLiftPower, r == cork ? Vector2(0, 9) : Vector2(0, 5));
    EXPECT_EQ(got->waterTrigger.get(), zone);
    EXPECT_FALSE(got->useWaterEffects);
    EXPECT_EQ(got->waterDrag.linearDrag, 2);
    EXPECT_EQ(got->waterDrag.angularDrag, 1);
    EXPECT_EQ(got->airDrag.linearDrag, 0.3f);
  }
  // Asks for the base type, so a water component of another kind on the mast would be found too.
  EXPECT_FALSE(mast->gameObject()->getComponent<DynamicDragBase2D>()) << "kinematic";
  ASSERT_EQ(sail->gameObject()->getComponents<DynamicDrag2D>().size(), 1u);
  EXPECT_EQ(own->waterLiftPower, Vector2(0, 1)) << "its own component keeps its values";
  steps(10);
  // There is no gravity here, so upward speed can only come from the lift, which needs both the
  // copied zone and the copied power.
  EXPECT_GT(plank->velocity().y, 0) << "a spread component lifts its body in the zone";
  EXPECT_FLOAT_EQ(plank->drag(), 2);

  GameObject* fish = GameObject::create("Fish");
  fish->setActive(false);
  fish->addComponent<Rigidbody2D>();
  auto* fins = fish->addComponent<DynamicDirectionalDrag2D>();
  fins->recursive = true;
  fins->optimalDir = {2, 0};
  fins->waterDrag.bestDrag = 0.2f;
  fins->waterDrag.worstDrag = 3;
  fins->useWaterEffects = false;
  Rigidbody2D* tail = boxBody("Tail", {-1, 0}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic, fish);
  fish->setActive(true);
  frames(1);
  auto* spread = tail->gameObject()->getComponent<DynamicDirectionalDrag2D>();
  ASSERT_TRUE(spread) << "the directional drag spreads to kinematic bodies too";
  EXPECT_EQ(spread->waterDrag.bestDrag, 0.2f);
  EXPECT_EQ(spread->waterDrag.worstDrag, 3);
  // The copy holds the direction at length 1, although (2, 0) was set on the parent.
  EXPECT_NEAR(spread->optimalDir.x, 1, 1e-5f);
  EXPECT_NEAR(spread->optimalDir.y, 0, 1e-5f);
}

}  // namespace forcestest
