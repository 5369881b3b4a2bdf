// Forces, gravity changes and water of level designs, each by its own rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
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
  TW_CLASS(RecordingForce, Force2D)
public:
  void applyToTarget(Vector2 f) override {
    pushes.push_back(f);
    pushTimes.push_back(float(Time::time()));
    Force2D::applyToTarget(f);
  }
  std::vector<Vector2> pushes;
  std::vector<float> pushTimes;
};

class ForcesTest : public obstacletest::ObstacleTestWorld {
protected:
  void SetUp() override {
    ObstacleTestWorld::SetUp();
    Physics2D::setGravity({0, 0});
  }
  void TearDown() override {
    Physics2D::setGravity({0, -9.81f});
    ObstacleTestWorld::TearDown();
  }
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

TW_REGISTER(forcestest::RecordingForce) {}

namespace forcestest {

// Repeated every 0.5 s for 2 s, then idle; an impulse of 0 gives the set amount, of 3 gives 3.
TEST_F(ForcesTest, ForceRepeatsForItsTimeAndImpulsesTakeTheirAmount) {
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 1});
  auto* f = forceOn<RecordingForce>(body);
  f->amount = 2;
  f->repeatFrequency = 0.5f;
  f->repeatTime = 2;
  f->fixedDirection = Vector3(1, 0, 0);
  frames(1);
  f->setAsRepeated();
  const float start = float(Time::time());
  while (Time::time() - start < 3.5) frames(1);
  ASSERT_GE(f->pushTimes.size(), 3u);
  EXPECT_LE(f->pushTimes.size(), 5u);
  for (size_t i = 1; i < f->pushTimes.size(); ++i) EXPECT_NEAR(f->pushTimes[i] - f->pushTimes[i - 1], 0.5f, 0.03f);
  EXPECT_LE(f->pushTimes.back() - start, 2.05f) << "the repetition ends after its time";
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
  EXPECT_GT(body->angularVelocity(), w1 * 3) << "added every physics step";
}

// The zone pushes by mass (same acceleration), only bodies on its layers, and its body cache
// is emptied before it grows past its size.
TEST_F(ForcesTest, ForceZoneGivesEveryBodyTheSameAccelerationAndBoundsItsCache) {
  auto* zone = makeBox<TriggerForce2D>("Zone", {0, 0}, {10, 10}, true);
  zone->amount = 5;
  Rigidbody2D* light = boxBody("Light", {-2, 0}, {1, 1});
  Rigidbody2D* heavy = boxBody("Heavy", {2, 0}, {1, 1});
  heavy->setMass(3);
  zone->push(light->gameObject()->getComponent<Collider2D>());
  zone->push(heavy->gameObject()->getComponent<Collider2D>());
  steps(1);
  EXPECT_GT(light->velocity().y, 0);
  EXPECT_NEAR(light->velocity().y, heavy->velocity().y, 1e-4f);

  Rigidbody2D* other = boxBody("Other", {0, 3}, {1, 1});
  other->gameObject()->setLayer(5);
  zone->layerMask = 1u << 0;
  zone->push(other->gameObject()->getComponent<Collider2D>());
  steps(1);
  EXPECT_EQ(other->velocity().y, 0) << "not on the zone's layers";

  zone->refCache.clear();
  zone->layerMask = 0xFFFFFFFFu;
  std::vector<Collider2D*> colliders;
  for (int i = 0; i < TriggerForce2D::MAX_CACHE_SIZE + 2; ++i)
    colliders.push_back(boxBody(engine::cat("B", i), {float(i), 20}, {0.5f, 0.5f})->gameObject()->getComponent<Collider2D>());
  for (int i = 0; i <= TriggerForce2D::MAX_CACHE_SIZE; ++i) zone->push(colliders[size_t(i)]);
  EXPECT_EQ(zone->refCache.size(), size_t(TriggerForce2D::MAX_CACHE_SIZE + 1));
  zone->push(colliders.back());
  EXPECT_EQ(zone->refCache.size(), 1u) << "emptied before the next entry";
}

TEST_F(ForcesTest, ShakeForceIsCappedAndSinePushSwings) {
  Rigidbody2D* body = boxBody("Body", {0, 0}, {1, 1});
  auto* shake = forceOn<AccelerometerForce2D>(body);
  shake->prevAcceleration = Vector3();
  shake->step(Vector3(2, 0.5f, 0));  // 200 sideways, 50 up: cut to length 100
  steps(1);
  Vector2 v = body->velocity();
  EXPECT_NEAR(v.magnitude(), 100 * Time::fixedDeltaTime() / body->mass(), 1e-3f);
  EXPECT_NEAR(v.y / v.x, 0.25f, 1e-3f);

  auto* sine = GameObject::create("Sine")->addComponent<PhysicsMovementGeneratorSin>();
  sine->awakeTime = 0;
  sine->center = 0.5f;
  EXPECT_NEAR(sine->forceAt(0.5f).x, 1.0f, 1e-5f);
  EXPECT_NEAR(sine->forceAt(1.5f).x, -1.0f, 1e-5f);
  sine->center = 0;
  EXPECT_LE(sine->forceAt(0.5f).x, 0.0f) << "with centre 0 it only pushes against its direction";
}

TEST_F(ForcesTest, WindAndGravityScaleRestoreWhatTheySaved) {
  Physics2D::setGravity({0, -10});
  GeneralWind::remove();
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -10)) << "nothing to remove before a wind";
  GeneralWind::setTo({2, 0});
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
  const Case cases[] = {{{0, 3}, 0.1f}, {{0, -3}, 0.5f}, {{3, 0}, 2.0f}};
  for (const Case& c : cases) {
    Rigidbody2D* body = boxBody("Fish", {0, 0}, {1, 1});
    GameObject* g = body->gameObject();
    auto* drag = g->addComponent<DynamicDirectionalDrag2D>();
    drag->optimalDir = {0, 2};
    // Without a water zone the body is always in water.
    drag->waterDrag.bestDrag = 0.1f;
    drag->waterDrag.backwardsDrag = 0.5f;
    drag->waterDrag.worstDrag = 2.0f;
    drag->useWaterEffects = false;
    steps(1);
    body->setVelocity(c.velocity);
    steps(1);
    EXPECT_NEAR(body->drag(), c.drag, 1e-4f) << c.velocity.x << "," << c.velocity.y;
    Object::destroyImmediate(g);
  }
}

// Lift in water, a splash count at each entry, and no NaN with a surface query and no
// smoother size.
TEST_F(ForcesTest, WaterLiftsAndCountsEntries) {
  auto* zoneCollider = makeBox<WaterSystem>("Pool", {0, 0}, {20, 4}, true)->gameObject()->getComponent<Collider2D>();
  Object::destroyImmediate(zoneCollider->gameObject()->getComponent<WaterSystem>());
  Rigidbody2D* body = boxBody("Box", {0, 10}, {1, 1});
  auto* water = body->gameObject()->addComponent<DynamicDrag2D>();
  water->waterTrigger = Ref<Collider2D>(zoneCollider);
  water->waterLiftPower = {0, 30};
  water->waterDrag.linearDrag = 3;
  water->useWaterEffects = false;
  Physics2D::setGravity({0, -9.81f});
  for (int i = 0; i < 600 && water->waterContactAmount == 0; ++i) steps(1);
  ASSERT_EQ(water->waterContactAmount, 1) << "fell into the pool";
  steps(120);
  EXPECT_GT(body->transform()->position().y, -2.5f) << "the lift holds it up";
  EXPECT_FLOAT_EQ(body->drag(), 3);

  GameObject* sys = GameObject::create("WaterSystem");
  sys->addComponent<WaterSystem>();
  water->useWaterSystemForAccuratePosition = true;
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
  EXPECT_FALSE(effects->splashEffects[0]->isPlaying()) << "below the minimum magnitude";
}

}  // namespace forcestest
