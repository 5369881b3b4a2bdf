// The hit-direction rule, on its own and through real contacts with the pet.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/reflect/Registry.h"
#include "physics/obstacles/ActionObject.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/obstacles/BlackHole.h"
#include "physics/obstacles/Platform.h"
#include "physics/obstacles/Spikes.h"
#include "physics/obstacles/Spring.h"

namespace obstacletest {

using namespace engine;
using Dir = PlayerHittableObstacle::PlayerHitDirection;

// Writes down what the contact rule passes on.
class HitLog : public PlayerHittableObstacle {
  TW_CLASS(HitLog, PlayerHittableObstacle)
public:
  std::vector<Dir> hits;
  std::vector<Vector3> points;
  int actionHits = 0;
  bool enemyLike = false;
  // The direction and the point are stored in step, so the same index in both lists belongs to the
  // same hit.
  void hitByPlayer(CharacterMain*, PlayerHitDirection dir, Vector3 hitPoint) override {
    hits.push_back(dir);
    points.push_back(hitPoint);
  }
  // Counted apart from the player hits, so a test can tell which of the two calls a contact led
  // to.
  void hitByActionObject(ActionObject*, Vector3) override { ++actionHits; }
  // True means that a hit on the pet's lower part counts as BOTTOM only while the pet is going
  // down; false accepts it while the pet is rising as well.
  bool bottomHitDownOnly() override { return !enemyLike; }
};

TW_REGISTER(HitLog) {}

// The direction names the part of the pet that was hit, not the side of the obstacle. Above the
// head marker it is TOP whatever the motion. Below the centre it is BOTTOM, and between the two it
// is BOTTOM only inside the side limit; both turn into SIDE when the pet is rising and the
// obstacle asks for a downward hit.
TEST(PlayerHitDirectionRule, ClassifiesByHeightSideLimitAndMotion) {
  // The pet's centre at y 0, its head marker at 0.4.
  struct Case {
    const char* name;
    float y;
    bool inside, goingDown, downOnly;
    Dir want;
  };
  // Both borders are strict. A point at exactly 0.4 is not yet TOP, and is not BOTTOM either, even
  // inside the limit and falling; a point at exactly 0 no longer counts as below the centre.
  const Case cases[] = {
      {"below the centre, falling", -0.3f, false, true, true, Dir::BOTTOM},
      {"below the centre, rising", -0.3f, false, false, true, Dir::SIDE},
      {"below the centre, rising, enemy", -0.3f, false, false, false, Dir::BOTTOM},
      {"centre to head inside the limit, falling", 0.2f, true, true, true, Dir::BOTTOM},
      {"centre to head inside the limit, rising", 0.2f, true, false, true, Dir::SIDE},
      {"centre to head outside the limit, falling", 0.2f, false, true, true, Dir::SIDE},
      {"centre to head outside the limit, enemy", 0.2f, false, false, false, Dir::SIDE},
      {"at the centre exactly, outside", 0.0f, false, true, true, Dir::SIDE},
      {"at the head marker exactly", 0.4f, true, true, true, Dir::SIDE},
      {"above the head, falling", 0.5f, false, true, true, Dir::TOP},
      {"above the head, rising", 0.5f, true, false, true, Dir::TOP},
      {"above the head, enemy", 0.5f, false, true, false, Dir::TOP},
  };
  for (const Case& c : cases) {
    PlayerHittableObstacle::HitProbe probe;
    probe.centerY = 0.0f;
    probe.upLimitY = 0.4f;
    probe.insideSideHitLimit = c.inside;
    probe.goingDown = c.goingDown;
    EXPECT_EQ(PlayerHittableObstacle::classifyHit(c.y, probe, c.downOnly), c.want) << c.name;
  }
}

class PlayerHitContactTest : public ObstacleTestWorld {};

TEST_F(PlayerHitContactTest, RealContactsGiveTheSideOfThePet) {
  struct Case {
    const char* name;
    Vector2 petAt, petVelocity, boxAt, boxSize, boxVelocity;
    Dir want;
  };
  // The pet's own control loop damps its sideways speed, so sideways approaches move the box.
  const Case cases[] = {
      {"landing from above", {0, 1.2f}, {0, -3}, {0, 0}, {4, 1}, {0, 0}, Dir::BOTTOM},
      {"rising into a ceiling", {0, -1.2f}, {0, 3}, {0, 0}, {4, 1}, {0, 0}, Dir::TOP},
      {"touching a wall at the side", {0, 0}, {0, 0}, {0.98f, 0}, {1, 4}, {0, 0}, Dir::SIDE},
      {"a ledge corner below the centre while rising", {0, 0}, {0, 2}, {1.25f, -0.65f}, {1, 1.4f}, {-3, 0}, Dir::SIDE},
      {"a ledge corner below the centre while falling", {0, 0}, {0, -2}, {1.25f, -1.15f}, {1, 1.4f}, {-3, 0}, Dir::BOTTOM},
  };
  // Contacts are passed on only during a run, so this must come before the first pet touches
  // anything.
  startRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HitLog* log = makeBox<HitLog>("Obstacle", c.boxAt, c.boxSize);
    // Only a moving obstacle gets a body. It is kinematic, so it keeps its velocity and the pet
    // cannot push it off course.
    if (c.boxVelocity != Vector2::zero()) {
      auto* rb = log->gameObject()->addComponent<Rigidbody2D>();
      rb->setBodyType(RigidbodyType2D::Kinematic);
      rb->setVelocity(c.boxVelocity);
    }
    CharacterMain* pet = makePet(c.petAt);
    pet->rigidbody2d->setVelocity(c.petVelocity);
    // Stops at the first hit, so a later contact cannot change what is checked; 60 steps are the
    // limit for a case that never touches.
    for (int k = 0; k < 60 && log->hits.empty(); ++k) {
      // The velocity is set again before each step, so that gravity and the pet's control loop
      // cannot change whether it is rising or falling when the contact comes.
      pet->rigidbody2d->setVelocity(Vector2(0, c.petVelocity.y));
      steps(1);
    }
    // This has to stop the test if there was no hit, because the next lines read element 0.
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0], c.want);
    EXPECT_EQ(log->points[0].z, 0.0f);
    // The cases all play out around the origin, so the pet and the obstacle must be gone before
    // the next pair is made.
    Object::destroyImmediate(pet->gameObject());
    Object::destroyImmediate(log->gameObject());
  }
}

// Three reasons for a contact to be dropped, each tried with a pet set 0.9 above its box. The case
// without a game manager has to come first, since startRun creates one that stays for the rest of
// the test.
TEST_F(PlayerHitContactTest, NothingOutsideARunOrOnAnOkToCollideCollider) {
  HitLog* idle = makeBox<HitLog>("Idle", {0, 0}, {4, 1});
  makePet({0, 0.9f});
  steps(2);
  EXPECT_TRUE(idle->hits.empty());  // no game manager at all

  GameManagerBase* game = startRun();
  game->inGame = false;
  // Each pair stands 5 units above the one before, because the earlier pets and boxes are still in
  // the world.
  HitLog* paused = makeBox<HitLog>("Paused", {0, 5}, {4, 1});
  makePet({0, 5.9f});
  steps(2);
  EXPECT_TRUE(paused->hits.empty());

  // The run is on again, so only the tag can explain why the last box records nothing.
  game->inGame = true;
  HitLog* tagged = makeBox<HitLog>("Tagged", {0, 10}, {4, 1});
  tagged->gameObject()->setTag("OkToCollide");
  makePet({0, 10.9f});
  steps(2);
  EXPECT_TRUE(tagged->hits.empty());
}

TEST_F(PlayerHitContactTest, TriggersGiveUnknownAndActionObjectsTheirOwnCall) {
  startRun();
  HitLog* zone = makeBox<HitLog>("Zone", {0, 0}, {2, 2}, true);
  CharacterMain* pet = makePet({0, 0.5f});
  steps(2);
  ASSERT_EQ(zone->hits.size(), 1u);
  // A trigger overlap has no contact point to classify, so the direction is UNKNOWN and the pet's
  // own position stands in for the point. Two steps of overlap still give one hit, on entry.
  EXPECT_EQ(zone->hits[0], Dir::UNKNOWN);
  EXPECT_EQ(zone->points[0], pet->transform()->position());

  // A sensor of the pet touching a solid obstacle is no hit.
  HitLog* solid = makeBox<HitLog>("Solid", {0, 20}, {2, 0.5f});
  CharacterMain* sensing = makePet({0, 20.6f});
  // Here the trigger is on the pet's side and the obstacle is solid, the reverse of the zone
  // above.
  sensing->getComponent<CircleCollider2D>()->setIsTrigger(true);
  steps(2);
  EXPECT_TRUE(solid->hits.empty());

  HitLog* wall = makeBox<HitLog>("Wall", {10, 0}, {1, 4});
  Rigidbody2D* rock = boxBody("Rock", {10.9f, 0}, {1, 1});
  rock->setGravityScale(0);
  rock->gameObject()->addComponent<ActionObject>()->actionType = ActionObject::FATAL;
  steps(2);
  // The action object's call replaces the player's call: one contact gives one action hit and no
  // entry in the player hits.
  EXPECT_EQ(wall->actionHits, 1);
  EXPECT_TRUE(wall->hits.empty());
}

TEST_F(PlayerHitContactTest, APetLandingOnAPlatformBouncesOff) {
  startRun();
  makeBox<Platform>("Ground", {0, 0}, {4, 1});
  CharacterMain* pet = makePet({0, 1.3f}, 1.0f);
  pet->rigidbody2d->setVelocity({0, -2});
  // The step in which the bounce comes is not fixed and gravity slows the pet afterwards, so the
  // highest upward speed of the 30 steps is kept. The check allows 5 percent below the full power
  // for what is lost before the speed is read.
  float best = -100;
  for (int k = 0; k < 30; ++k) {
    steps(1);
    best = std::max(best, pet->rigidbody2d->velocity().y);
  }
  EXPECT_GE(best, CharacterMain::bouncePower * 0.95f);
}

}  // namespace obstacletest

namespace obstacletest {

// The handlers are called directly with a chosen direction, and the obstacles stand far below the
// pets so that no real contact interferes. The order matters: the spikes make the first pet fail,
// and the black hole part needs it failed.
TEST_F(PlayerHitContactTest, SpringsSpikesAndBlackHolesHandThePetToItsHandlers) {
  startRun();
  // A spring throws a pet hit from below at 1.3 bounces, once per reload.
  Spring* spring = makeBox<Spring>("Spring", {0, -20}, {1, 0.3f});
  CharacterMain* pet = makePet({0, 0});
  spring->hitByPlayer(pet, Dir::BOTTOM, {});
  EXPECT_GE(pet->rigidbody2d->velocity().y, CharacterMain::bouncePower * 1.3f - 1e-4f);
  // The speed is cleared so that a second throw would show. No step runs between the two hits, so
  // the spring has had no time to reload and the speed stays exactly 0.
  pet->rigidbody2d->setVelocity({0, 0});
  spring->hitByPlayer(pet, Dir::BOTTOM, {});
  EXPECT_EQ(pet->rigidbody2d->velocity().y, 0.0f);

  Spikes* spikes = makeBox<Spikes>("Spikes", {0, -30}, {1, 0.3f});
  CharacterMain* shielded = makePet({5, 0});
  shielded->activateShield();
  // The shielded pet goes on playing after the same kind of hit that makes the unshielded one fail
  // below.
  spikes->hitByPlayer(shielded, Dir::BOTTOM, {5, -0.5f, 0});
  EXPECT_EQ(shielded->_currentState(), CharacterBase::State::PLAYING);
  spikes->hitByPlayer(pet, Dir::BOTTOM, {0, -0.5f, 0});
  EXPECT_EQ(pet->_currentState(), CharacterBase::State::FAILED);

  BlackHole* hole = makeBox<BlackHole>("Hole", {0, -40}, {1, 1}, true);
  hole->hitByPlayer(shielded, Dir::UNKNOWN, {});
  EXPECT_EQ(shielded->_currentState(), CharacterBase::State::PLAYING);
  // With the shield up the hole does not register itself on the pet either, so no pull is left
  // waiting for the shield to end.
  EXPECT_FALSE(shielded->affectingBlackHole);
  hole->hitByPlayer(pet, Dir::UNKNOWN, {});  // already failed: nothing
  EXPECT_FALSE(pet->affectingBlackHole);
  // A new pet is needed, since one of the others is shielded and the other has already failed.
  CharacterMain* free = makePet({10, 0});
  hole->hitByPlayer(free, Dir::UNKNOWN, {});
  EXPECT_EQ(free->_currentState(), CharacterBase::State::FAILED);
  EXPECT_EQ(free->affectingBlackHole.get(), hole);
}

}  // namespace obstacletest
