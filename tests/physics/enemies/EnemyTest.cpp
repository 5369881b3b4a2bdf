// Enemies meeting the pet, dying and coming back, and the moving level objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "economy/Commodity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "physics/enemies/Enemy.h"
#include "physics/obstacles/MovingObjects.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "progression/claim/GameplayCurrencyDeliverer.h"

namespace obstacletest {

using namespace engine;
using Dir = PlayerHittableObstacle::PlayerHitDirection;

// Gives each enemy a spring and a hinge to a second body, so a test can see from the joints
// whether a death or a hit let the parts go.
class EnemyTest : public ObstacleTestWorld {
protected:
  template <class T = Enemy>
  T* makeEnemy(const char* name, Vector2 at) {
    Rigidbody2D* body = boxBody(name, at, {1, 1}, RigidbodyType2D::Kinematic);
    GameObject* g = body->gameObject();
    // The object is inactive while the component, its body reference and the joints are added, and
    // wakes with all of them in place. Fields a test sets on the returned enemy are therefore set
    // after it has woken.
    g->setActive(false);
    T* e = g->addComponent<T>();
    e->rigidbody2d = Ref<Rigidbody2D>(body);
    // Two parts held by a spring and a hinge, the way a small ragdoll is.
    Rigidbody2D* part = boxBody(std::string(name) + "Part", at + Vector2(0, 1), {0.5f, 0.5f});
    auto* spring = g->addComponent<DistanceJoint2D>();
    spring->setConnectedBody(part);
    auto* hinge = g->addComponent<HingeJoint2D>();
    hinge->setConnectedBody(part);
    hinge->setUseLimits(true);
    // The joints sit on the enemy's own object, so that object is the one to release from, and
    // springOn and hingeOn look there too.
    e->releaseSpringsFrom = Ref<GameObject>(g);
    g->setActive(true);
    return e;
  }
  // A released joint is disabled and not removed, which is what lets reset switch it on again.
  // Both helpers need the joints that makeEnemy adds.
  static bool springOn(Enemy* e) { return e->gameObject()->getComponent<DistanceJoint2D>()->enabled(); }
  static bool hingeOn(Enemy* e) { return e->gameObject()->getComponent<HingeJoint2D>()->enabled(); }
  void seconds(float s) {
    // Waits in whole frames and so can run over by part of a frame; the checks on timers keep a
    // margin for that.
    double end = Time::time() + s;
    while (Time::time() < end) frames(1);
  }
};

// Who wins a contact: the table of the stomp, the touch, a harmless or dead enemy and a shield.
TEST_F(EnemyTest, PetContactsKillFailOrBounce) {
  // The first five values after the name set up the contact and the last three are its outcome.
  // BOTTOM is the direction of a stomp.
  struct Case {
    const char* name;
    Dir dir;
    bool petFailed, harmless, shield, jumpKills;
    bool enemyAlive, petFails, bounces;
  };
  // A stomp kills only with a pet that has not failed and an enemy with jumpOnHeadKills. On an
  // enemy that cannot be stomped, harmless decides between a bounce and a failure. In the row of
  // the failed pet, petFails is true because of the set-up and not because of the contact.
  const Case cases[] = {
      {"stomp", Dir::BOTTOM, false, false, false, true, false, false, true},
      {"stomp by a failed pet", Dir::BOTTOM, true, false, false, true, true, true, false},
      {"side of a harmful enemy", Dir::SIDE, false, false, false, true, true, true, false},
      {"top of a harmful enemy", Dir::TOP, false, false, false, true, true, true, false},
      {"side of a harmless enemy", Dir::SIDE, false, true, false, true, true, false, false},
      {"side with the shield", Dir::SIDE, false, false, true, true, true, false, false},
      {"trigger of a stompable enemy", Dir::UNKNOWN, false, false, false, true, true, false, false},
      {"bottom of an unstompable harmless one", Dir::BOTTOM, false, true, false, false, true, false, true},
      {"bottom of an unstompable harmful one", Dir::BOTTOM, false, false, false, false, true, true, false},
  };
  startRun();
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enemy* enemy = makeEnemy("Enemy", {x, -5});
    enemy->harmless = c.harmless;
    enemy->jumpOnHeadKills = c.jumpKills;
    CharacterMain* pet = makePet({x, 0});
    // Enemies and pets of earlier cases stay in the world, so each pair gets its own place 10
    // units further on.
    x += 10;
    pet->shieldActive = c.shield;
    if (c.petFailed) pet->setAsFailed();
    // The contact is reported by hand and no step runs afterwards, so the velocity read below is
    // what this call gave the pet, without gravity or a real collision mixed in.
    enemy->hitByPlayer(pet, c.dir, Vector3(0, -5, 0));
    EXPECT_EQ(enemy->_alive(), c.enemyAlive);
    EXPECT_EQ(pet->_currentState() == CharacterBase::State::FAILED, c.petFails);
    EXPECT_EQ(pet->rigidbody2d->velocity().y > 1, c.bounces);
  }
}

// Killed: springs let go after their time (hinges stay), reset brings it all back; a zero time
// keeps the springs.
TEST_F(EnemyTest, DeathReleasesSpringsAndResetRestores) {
  Enemy* enemy = makeEnemy("Enemy", {0, 0});
  Enemy* keeps = makeEnemy("Keeps", {5, 0});
  keeps->releaseSpringsAfterKillTime = 0;
  enemy->kill();
  keeps->kill();
  enemy->kill();  // twice: nothing more
  // The first enemy keeps its default release time. The checks at 0.2 s and 0.3 s after the kill
  // bracket that time, so changing the default outside this range fails here.
  seconds(0.2f);
  EXPECT_TRUE(springOn(enemy)) << "not yet";
  seconds(0.1f);
  EXPECT_FALSE(springOn(enemy));
  // A death lets go of the spring alone. Loosening the hinge limits belongs to the hits of the
  // multi-hit enemy, tested below.
  EXPECT_TRUE(hingeOn(enemy));
  EXPECT_TRUE(springOn(keeps));
  enemy->reset();
  EXPECT_TRUE(enemy->_alive());
  EXPECT_TRUE(springOn(enemy));
}

// Hits 0.25 s apart count (each leaves a harmless moment); one within 0.2 s of the last does not.
TEST_F(EnemyTest, MultiHitEnemyCountsSpacedHitsOnly) {
  auto* enemy = makeEnemy<MovingEnemyMultiHit>("Boss", {0, 0});
  enemy->moveRoot = enemy->rigidbody2d;
  // The list has one entry, so the first hit has parts to release and the later hits have none;
  // they must still count.
  enemy->hitReleaseSpringsFrom = {Ref<GameObject>(enemy->gameObject())};
  enemy->hit();
  EXPECT_TRUE(enemy->isHarmless());
  EXPECT_FALSE(springOn(enemy)) << "the first hit's parts let go";
  EXPECT_FALSE(enemy->gameObject()->getComponent<HingeJoint2D>()->useLimits());
  // The hits come at about 0 s, 0.2 s, 0.5 s and 0.8 s. The second falls into the harmless moment
  // and leaves the count at 1; the other three count, and the third counted hit kills.
  seconds(0.2f);
  enemy->hit();
  EXPECT_EQ(enemy->hits, 1);
  seconds(0.3f);
  EXPECT_FALSE(enemy->isHarmless());
  enemy->hit();
  seconds(0.3f);
  enemy->hit();
  EXPECT_EQ(enemy->hits, 3);
  EXPECT_FALSE(enemy->_alive());
  // The reset has to undo the hits as well as the death: the count returns to 0 and the hinge gets
  // its limits back.
  enemy->reset();
  EXPECT_EQ(enemy->hits, 0);
  EXPECT_TRUE(enemy->gameObject()->getComponent<HingeJoint2D>()->useLimits());
}

TEST_F(EnemyTest, AttackWithoutCharactersAndJumpsByFixedVelocities) {
  auto* attacker = makeEnemy<AttackingEnemy>("Attacker", {0, 0});
  // makeEnemy gives a kinematic body, which a force would not move, so without this change the
  // test would pass whatever attack does. Gravity is off for the body so that it does not hide a
  // push.
  attacker->rigidbody2d->setBodyType(RigidbodyType2D::Dynamic);
  attacker->rigidbody2d->setGravityScale(0);
  attacker->attackPower.fixedAmount = 50;
  attacker->attack();
  steps(1);
  // The limit is not zero because the second body still hangs on the joints and can tug at this
  // one.
  EXPECT_LT(attacker->rigidbody2d->velocity().magnitude(), 0.2f) << "no character, no push (a push of 50 gives 0.8)";

  Rigidbody2D* legs = boxBody("Legs", {10, 0}, {1, 1});
  legs->setGravityScale(0);
  GameObject* g = GameObject::create("Jumps");
  g->setActive(false);
  auto* jumps = g->addComponent<MovementStaticSpeed>();
  jumps->rigidbodies = {Ref<Rigidbody2D>(legs)};
  jumps->speed = {0, 7};
  // freq is the time in seconds between two pushes, and the first comes after one full period:
  // nothing at 0.9 s, the set speed of 7 at 1.1 s.
  jumps->freq = 1;
  g->setActive(true);
  seconds(0.9f);
  // The exact 0 holds because the body has no gravity and nothing else touches it before the first
  // push.
  EXPECT_EQ(legs->velocity().y, 0);
  seconds(0.2f);
  EXPECT_NEAR(legs->velocity().y, 7, 0.2f);
}

// A touch by trigger and by collision in one step pays once, one coin whatever the scene gave.
TEST_F(EnemyTest, MovingObjectPaysOneCoinOnce) {
  GameObject* wallet = GameObject::create("Coins");
  auto* coins = wallet->addComponent<Commodity>();
  auto* deliverer = GameObject::create("Deliverer")->addComponent<GameplayCurrencyDeliverer>();
  deliverer->targetCommodity = Ref<Commodity>(coins);
  // The balance is compared with its starting value, so the test does not depend on what a new
  // Commodity holds.
  float before = coins->_amount();
  Rigidbody2D* body = boxBody("Bird", {0, 0}, {1, 1});
  GameObject* g = body->gameObject();
  g->setActive(false);
  auto* bird = g->addComponent<MovingObstacle>();
  bird->rigidbody2d = Ref<Rigidbody2D>(body);
  bird->touchRewardCoins = 5;
  bird->hitMakesDynamic = true;
  // Activation changes both things checked next: the reward of 5 becomes 1 and the body becomes
  // kinematic. The values must therefore be set before this line.
  g->setActive(true);
  EXPECT_EQ(bird->touchRewardCoins, 1);
  EXPECT_TRUE(body->isKinematic());
  Collider2D* other = boxBody("Pet", {0, 3}, {1, 1})->gameObject()->getComponent<Collider2D>();
  // Both handlers are called by hand with no step between them, which is how one touch reported
  // twice looks to the bird. Either one may mark it touched and hit; the second must not pay
  // again.
  bird->onTriggerEnter2D(other);
  Collision2D c;
  c.collider = Ref<Collider2D>(other);
  bird->onCollisionEnter2D(c);
  EXPECT_FLOAT_EQ(coins->_amount(), before + 1);
  EXPECT_TRUE(bird->touched && bird->hit);
  EXPECT_FALSE(body->isKinematic()) << "the touch frees it";
}

TEST_F(EnemyTest, FloatingCollectableRaisesOnceInARunAndItemMoverFollowsItsPath) {
  GameObject* g = GameObject::create("Star");
  auto* star = g->addComponent<FloatingCollectable>();
  int raised = 0;
  star->collectEvent.addPermanentListener([&] { ++raised; });
  Collider2D* other = boxBody("Pet", {0, 3}, {1, 1})->gameObject()->getComponent<Collider2D>();
  // The touch outside a run must also not use up the one collection, or the touches after startRun
  // would raise nothing.
  star->onTriggerEnter2D(other);
  EXPECT_EQ(raised, 0) << "outside a run";
  startRun();
  star->onTriggerEnter2D(other);
  star->onTriggerEnter2D(other);
  EXPECT_EQ(raised, 1);
  // The star removes itself while time runs, so the test keeps a Ref, which turns false once the
  // object is gone; the raw pointer could not tell.
  Ref<GameObject> starRef(g);
  seconds(1.1f);
  EXPECT_FALSE(starRef) << "removed after its time";

  GameObject* from = GameObject::create("From");
  GameObject* to = GameObject::create("To");
  to->transform()->setPosition({4, 0, 0});
  GameObject* m = GameObject::create("Mover");
  m->setActive(false);
  auto* mover = m->addComponent<ItemMover>();
  mover->moveFrom = Ref<Transform>(from->transform());
  mover->moveTo = Ref<Transform>(to->transform());
  // With no random start, hover or smoothing the position depends on time alone, so exact points
  // can be checked.
  mover->randomStartCounter = false;
  mover->hoverAmount = 0;
  mover->startSmoothing = 0;
  m->setActive(true);
  // The path is a sine between the marks: at 0.5 s sin(pi * 0.5) = 1 puts it at moveTo, x = 4, and
  // at 1.5 s sin(pi * 1.5) = -1 puts it at moveFrom, x = 0.
  EXPECT_NEAR(mover->getTargetPosition(0.5f).x, 4, 1e-4f);
  EXPECT_NEAR(mover->getTargetPosition(1.5f).x, 0, 1e-4f);
  seconds(0.5f);
  // The transform was last moved at some moment up to now, and the tolerance covers the way the
  // path has gone since.
  EXPECT_NEAR(m->transform()->position().x, mover->getTargetPosition(float(Time::time()) - mover->awakeTime).x, 0.3f)
      << "with neither spring nor body the transform follows";
}

// The swing, the hover and the rocking are sines of the time since the phase start; the first
// seconds blend in from where the body stood, and a dead enemy stays where it died.
TEST_F(EnemyTest, MovingEnemyFollowsItsPathOverTime) {
  GameObject* from = GameObject::create("From");
  GameObject* to = GameObject::create("To");
  to->transform()->setPosition({4, 2, 0});
  auto makeBat = [&](Vector2 at, float smoothing) {
    Rigidbody2D* body = boxBody("Bat", at, {0.5f, 0.5f});
    // The body starts turned by 10 degrees. The rocking is added to this angle, so a component
    // that forgot it would be 10 degrees off in angleAt.
    body->transform()->setRotation(Quaternion::euler(0, 0, 10));
    GameObject* g = body->gameObject();
    g->setActive(false);
    auto* e = g->addComponent<MovingEnemy>();
    e->rigidbody2d = Ref<Rigidbody2D>(body);
    e->moveRoot = Ref<Rigidbody2D>(body);
    e->moveFrom = Ref<Transform>(from->transform());
    e->moveTo = Ref<Transform>(to->transform());
    e->speed = 0.5f;
    e->hoverSpeed = 2;
    e->hoverAmount = 0.4f;
    e->rotateAmount = 20;
    e->rotateSpeed = 1;
    e->rotateStart = 5;
    e->startBias = 0.25f;
    e->randomStartCounter = false;
    e->startSmoothing = smoothing;
    g->setActive(true);
    return e;
  };
  const float pi = Mathf::PI;
  // Works out the expected place without the component's help. With speed 0.5 the swing takes 4 s;
  // f runs from 0 to 1, and the hover adds at most 0.2, half of hoverAmount. One second after
  // awakeTime f is 1 and the hover 0, which gives (4, 2).
  auto pathAt = [&](MovingEnemy* e, double now) {
    float t = float(now - e->awakeTime) * pi;
    float f = std::sin(t * 0.5f) * 0.5f + 0.5f;
    return Vector2(4 * f, 2 * f + std::sin(t * 2) * 0.5f * 0.4f);
  };
  // rotateAmount is the whole sweep, so the angle moves 10 degrees to either side of 5 + 10 = 15,
  // between 5 and 25.
  auto angleAt = [&](MovingEnemy* e, double now) {
    return std::sin(float(now - e->awakeTime) * pi) * 0.5f * 20 + 5 + 10;
  };

  double created = Time::time();
  MovingEnemy* bat = makeBat({0, 0}, 0);
  // startBias moves the phase start into the future, so the sines begin at a time of -0.25 s.
  EXPECT_NEAR(bat->awakeTime, created + 0.25, 1e-4);
  EXPECT_TRUE(bat->moveRoot->isKinematic());
  float worst = 0, worstAngle = 0, minX = 99, maxX = -99;
  for (int i = 0; i < 220; ++i) {  // more than a whole swing of 4 s
    steps(1);
    Vector2 p = bat->moveRoot->position();
    // The body moves in the physics step, so the path is taken at fixedTime; the frame time can
    // differ from it and would show up as an error.
    worst = std::max(worst, (p - pathAt(bat, Time::fixedTime())).magnitude());
    worstAngle = std::max(worstAngle, std::fabs(bat->moveRoot->rotation() - angleAt(bat, Time::fixedTime())));
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_LT(worst, 1e-3f);
  EXPECT_LT(worstAngle, 0.01f);
  EXPECT_NEAR(minX, 0, 0.02f) << "swings all the way to one end";
  EXPECT_NEAR(maxX, 4, 0.02f) << "and to the other";

  bat->kill();
  // The place is read straight after the kill with no step between, so even one more step along
  // the path would be noticed.
  Vector2 died = bat->moveRoot->position();
  steps(30);
  EXPECT_EQ(bat->moveRoot->position(), died);
  bat->reset();
  EXPECT_EQ(bat->liveTime, 0);
  steps(5);
  EXPECT_NE(bat->moveRoot->position(), died) << "moving again after the reset";

  // Far off its path it blends in: after one step exactly 1/75 of the way, on the path after 1.5 s.
  MovingEnemy* late = makeBat({10, 10}, 1.5f);
  steps(1);
  Vector2 start(10, 10);
  // The share of the way is the time lived over startSmoothing, 0.02 / 1.5 = 1/75 after the first
  // step, measured toward where the path is now and not where it was at the start.
  Vector2 want = start + (pathAt(late, Time::fixedTime()) - start) * (Time::fixedDeltaTime() / 1.5f);
  EXPECT_NEAR((late->moveRoot->position() - want).magnitude(), 0, 1e-4f);
  float before = (late->moveRoot->position() - pathAt(late, Time::fixedTime())).magnitude();
  // That makes 41 steps or 0.82 s, a little over half of the blend. The next 40 bring it to 1.62
  // s, past the 1.5 s, where the body must be on the path.
  steps(40);
  float middle = (late->moveRoot->position() - pathAt(late, Time::fixedTime())).magnitude();
  EXPECT_LT(middle, before);
  steps(40);
  EXPECT_NEAR((late->moveRoot->position() - pathAt(late, Time::fixedTime())).magnitude(), 0, 1e-3f);
}

// Toward random targets in the rectangle of its two marks: the first one is jumped to, then each
// step closes the fraction `speed` of the way, and a new target comes every targetChangeTime.
TEST_F(EnemyTest, MovingEnemyChasesRandomTargetsInsideItsRectangle) {
  GameObject* from = GameObject::create("From");
  GameObject* to = GameObject::create("To");
  from->transform()->setPosition({-1, 0, 0});
  to->transform()->setPosition({3, 2, 0});
  // Later than one target time into the game: a first change time drawn before the start of
  // the game would read as no target yet.
  frames(60);
  // The wasp starts at (8, 8), far outside the rectangle from (-1, 0) to (3, 2), so standing on
  // its target after one step can only come from the jump.
  Rigidbody2D* body = boxBody("Wasp", {8, 8}, {0.5f, 0.5f});
  GameObject* g = body->gameObject();
  g->setActive(false);
  auto* e = g->addComponent<MovingEnemy>();
  e->rigidbody2d = Ref<Rigidbody2D>(body);
  e->moveRoot = Ref<Rigidbody2D>(body);
  e->moveFrom = Ref<Transform>(from->transform());
  e->moveTo = Ref<Transform>(to->transform());
  e->circleMove = false;
  e->targetMove = true;
  e->targetChangeTime = 0.5f;
  e->speed = 0.1f;
  e->hoverAmount = 0;
  e->startSmoothing = 0;
  g->setActive(true);
  steps(1);
  // A negative change time means that no target has been chosen, and the checks below would then
  // compare with an unset one.
  ASSERT_GE(e->lastTargetChangeTime, 0);
  EXPECT_LE(e->lastTargetChangeTime, Time::fixedTime());
  // The first change time lies up to one period in the past, so the first target may be replaced
  // after less than 0.5 s.
  EXPECT_GE(e->lastTargetChangeTime, Time::fixedTime() - 0.5);
  EXPECT_NEAR((body->position() - e->moveTarget).magnitude(), 0, 1e-4f) << "jumped to the first target";
  int changes = 0;
  Vector2 target = e->moveTarget;
  for (int i = 0; i < 150; ++i) {
    // The gap is taken before the step and refers to the target of that moment. It is therefore
    // used only when the target stays: with speed 0.1 a gap of 2 must shrink to 1.8.
    float gap = (body->position() - e->moveTarget).magnitude();
    steps(1);
    EXPECT_GE(e->moveTarget.x, -1);
    EXPECT_LE(e->moveTarget.x, 3);
    EXPECT_GE(e->moveTarget.y, 0);
    EXPECT_LE(e->moveTarget.y, 2);
    if (e->moveTarget != target) {
      ++changes;
      EXPECT_NEAR(e->lastTargetChangeTime, Time::fixedTime(), 1e-6);
      target = e->moveTarget;
    } else {
      EXPECT_NEAR((body->position() - e->moveTarget).magnitude(), gap * 0.9f, 1e-4f);
    }
  }
  // 150 steps of 0.02 s are 3 s, room for 6 periods of 0.5 s; where the first change time falls
  // decides whether 5 or 6 changes are seen.
  EXPECT_GE(changes, 5) << "3 s at one target every 0.5 s";
  EXPECT_LE(changes, 6);
}

}  // namespace obstacletest
