// How the pet reacts to what it lands on, strikes with its head or hits from the side.
#include <cmath>
#include <functional>

#include "PetWorld.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "physics/obstacles/Platform.h"
#include "physics/obstacles/Spring.h"

namespace pettest {

using namespace engine;

namespace {

// The first step whose velocity change is not gravity's: the moment something threw the pet.
int firstKick(const std::vector<Sample>& s) {
  // Gravity takes about 9.81 * 0.02 = 0.2 off the speed in a step. The 0.5 tolerance is wider than
  // that, so a pet at rest, whose speed stays at 0, does not count as kicked.
  const float gravityStep = std::abs(Physics2D::gravity().y) * 0.02f;
  for (size_t i = 1; i < s.size(); ++i)
    if (std::abs(s[i].velocity.y - (s[i - 1].velocity.y - gravityStep)) > 0.5f) return int(i);
  // No kick, or fewer than two samples. Callers must check for this before they use the result as
  // an index.
  return -1;
}

// Highest point after step `from` before the pet comes down to where it started.
float apexAbove(const std::vector<Sample>& s, int from) {
  float top = s[from].position.y;
  // Falling faster than 5 ends the search before the next landing: a pet thrown at 7.55 comes back
  // at about that speed. Without the stop a later bounce could raise the result.
  for (size_t i = from + 1; i < s.size() && s[i].velocity.y > -5.0f; ++i) top = std::max(top, s[i].position.y);
  return top - s[from].position.y;
}

}  // namespace

class PetBounce : public PetWorld {};

TEST_F(PetBounce, LandingThrowsThePetToTheHeightOfItsBounceSpeed) {
  struct Case {
    const char* name;
    // Takes the world as an argument because the table is built once, while each case runs in a
    // world made afresh.
    std::function<void(PetWorld&)> build;
    float speed;  // expected upward speed right after the landing
  };
  const float g = std::abs(Physics2D::gravity().y);
  const Case cases[] = {
      {"platform", [](PetWorld& w) { w.makeBox<Platform>("Floor", Vector2(0, 0), Vector2(4, 0.5f)); },
       CharacterMain::bouncePower},
      {"spring", [](PetWorld& w) { w.makeBox<Spring>("Spring", Vector2(0, 0), Vector2(4, 0.5f)); },
       CharacterMain::bouncePower * 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calling these by hand gives every case a clean world. The pairs still match: the framework's
    // SetUp ran before the first TearDown, and its TearDown follows the last SetUp. Build only
    // after both.
    TearDown();
    SetUp();
    c.build(*this);
    CharacterMain* pet = makePet(Vector2(0, 2));
    auto samples = record(pet, 150);
    int kick = firstKick(samples);
    ASSERT_GE(kick, 0) << "the pet never bounced";
    EXPECT_NEAR(samples[kick].velocity.y, c.speed, 1e-3f);
    // v^2 / 2g, less half a step of travel that discrete integration loses.
    float expected = c.speed * c.speed / (2 * g);
    // With g = 9.81 the platform gives 7.55^2 / 19.62 = 2.9 and the spring, at 1.3 times the
    // speed, 4.9. Half a step of travel is 0.08 and 0.10, which the tolerance covers.
    EXPECT_NEAR(apexAbove(samples, kick), expected, 0.15f);
    EXPECT_EQ(pet->currentState, CharacterBase::State::PLAYING);
  }
}

TEST_F(PetBounce, ASpringThrowsHigherThanAPlatform) {
  makeBox<Platform>("Floor", Vector2(-1.5f, 0), Vector2(1.5f, 0.5f));
  makeBox<Spring>("Spring", Vector2(1.5f, 0), Vector2(1.5f, 0.5f));
  CharacterMain* onPlatform = makePet(Vector2(-1.5f, 2));
  CharacterMain* onSpring = makePet(Vector2(1.5f, 2));
  // Lower than the pets get in this test, so the first step replaces both values.
  float top[2] = {-100, -100};
  for (int i = 0; i < 100; ++i) {
    steps(1);
    top[0] = std::max(top[0], onPlatform->rigidbody2d->position().y);
    top[1] = std::max(top[1], onSpring->rigidbody2d->position().y);
  }
  // The rises differ by about 2 (4.9 against 2.9), so a margin of 1 tells them apart without
  // depending on exact heights.
  EXPECT_GT(top[1], top[0] + 1.0f);
}

TEST_F(PetBounce, AHeadHitBoostsByTheHeadBoostPower) {
  struct Case {
    float multiply;  // the platform's headBoostMultiply
  };
  for (Case c : {Case{1.0f}, Case{2.0f}}) {
    SCOPED_TRACE(c.multiply);
    TearDown();
    SetUp();
    frames(30);  // well past the start: no bounce is recent
    auto* ceiling = makeBox<Platform>("Ceiling", Vector2(0, 1.5f), Vector2(4, 0.5f));
    ceiling->headBoostMultiply = c.multiply;
    CharacterMain* pet = makePet(Vector2(0, 0));
    // Just enough to reach the ceiling: 4^2 / 19.62 is a rise of 0.8, and the pet touches a box of
    // this height at a distance of 0.75. A slower start would turn back before the hit.
    pet->rigidbody2d->setVelocity(Vector2(0, 4));
    auto samples = record(pet, 30);
    int kick = firstKick(samples);
    ASSERT_GE(kick, 0);
    // The boost is the whole speed after the hit; what was left of the upward 4 is not added to
    // it.
    EXPECT_NEAR(samples[kick].velocity.y, CharacterMain::headBoostPower * c.multiply, 1e-3f);
  }
}

TEST_F(PetBounce, ASideHitBouncesWeakly) {
  // Half a second, so that the hit does not count as one right after a bounce, which would only
  // cap the speed.
  frames(30);
  makeBox<Platform>("Block", Vector2(1.2f, 0), Vector2(1, 4));
  CharacterMain* pet = makePet(Vector2(-1, 0));
  pet->rigidbody2d->setVelocity(Vector2(0, 2));
  pet->targetPos.x = 3;  // pushed toward the block's side
  auto samples = record(pet, 20);
  int kick = firstKick(samples);
  ASSERT_GE(kick, 0);
  EXPECT_NEAR(samples[kick].velocity.y, CharacterMain::bouncePower * 0.7f, 1e-3f);
  // The weak bounce does not carry the pet through or over the block, although its target lies
  // behind it.
  EXPECT_LT(pet->rigidbody2d->position().x, 0.75f);
}

TEST_F(PetBounce, ANonBouncingPlatformOnlyHoldsThePet) {
  auto* floor = makeBox<Platform>("Floor", Vector2(0, 0), Vector2(4, 0.5f));
  floor->bouncable = false;
  CharacterMain* pet = makePet(Vector2(0, 2));
  auto samples = record(pet, 100);
  EXPECT_NEAR(samples.back().position.y, 0.75f, 0.05f);
  EXPECT_NEAR(samples.back().velocity.y, 0.0f, 0.2f);
}

TEST_F(PetBounce, ABounceWhileRisingFasterKeepsTheSpeedAndCapsIt) {
  frames(5);
  CharacterMain* pet = makePet(Vector2(0, 0));
  // Without gravity, speeds change only by what the test and the cap do.
  pet->rigidbody2d->setGravityScale(0);
  pet->rigidbody2d->setVelocity(Vector2(0, 9));
  // The pet already rises at 9, faster than the bounce speed of 7.55. The bounce must not slow it,
  // and 9 becomes the cap for the next steps.
  pet->bounce(1, false);
  EXPECT_FLOAT_EQ(pet->rigidbody2d->velocity().y, 9.0f);
  EXPECT_EQ(pet->limitSpeedFrames, 3);
  // Something pushes harder during the next steps: the cap holds it at the bounce speed.
  for (int i = 0; i < 3; ++i) {
    pet->rigidbody2d->setVelocity(Vector2(0, 20));
    steps(1);
    EXPECT_LE(pet->rigidbody2d->velocity().y, 9.0f + 1e-3f) << "step " << i;
  }
  // The three capped steps are used up, so the fourth lets the push through.
  pet->rigidbody2d->setVelocity(Vector2(0, 20));
  steps(1);
  EXPECT_GT(pet->rigidbody2d->velocity().y, 19.0f);
}

TEST_F(PetBounce, ASideHitRightAfterABounceOnlyCapsTheSpeed) {
  struct Case {
    float after;   // seconds since the bottom bounce
    bool sideJump;
  };
  for (Case c : {Case{0.2f, false}, Case{0.3f, true}}) {
    SCOPED_TRACE(c.after);
    TearDown();
    SetUp();
    frames(30);
    // Out of the pet's reach: the hits are reported by hand below, and the block only serves as
    // their argument.
    auto* block = makeBox<Platform>("Block", Vector2(3, 0), Vector2(1, 1));
    CharacterMain* pet = makePet(Vector2(0, 0));
    pet->rigidbody2d->setGravityScale(0);
    pet->handlePlatformHit(PlayerHittableObstacle::BOTTOM, block, Vector3());
    // 0.2 s gives 12 frames and 0.3 s gives 18. Rounding keeps a quotient just under a whole
    // number from losing a frame.
    int n = int(std::round(c.after / (1.0f / 60)));
    frames(n);
    // Clears the speed and the cap left by the bottom bounce, so that what is read next comes from
    // the side hit alone.
    pet->rigidbody2d->setVelocity(Vector2(0, 0));
    pet->limitSpeedFrames = 0;
    pet->handlePlatformHit(PlayerHittableObstacle::SIDE, block, Vector3());
    float vy = pet->rigidbody2d->velocity().y;
    if (c.sideJump) {
      EXPECT_NEAR(vy, CharacterMain::bouncePower * 0.7f, 1e-4f);
    } else {
      EXPECT_FLOAT_EQ(vy, 0.0f);
      EXPECT_EQ(pet->limitSpeedFrames, 3);
    }
  }
}

}  // namespace pettest
