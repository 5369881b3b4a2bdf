// How a run ends for the pet: hazards fail it once, the goal succeeds it, drops and the play
// band are judged by the control loop, and each outcome is final.
#include <cmath>
#include <functional>

#include "PetWorld.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/Screen.h"
#include "physics/character/BottomFailTrigger.h"
#include "physics/character/CharacterStateTrigger.h"
#include "physics/obstacles/BlackHole.h"
#include "physics/obstacles/Platform.h"
#include "physics/obstacles/Spikes.h"
#include "ui/particles/ParticleEffects.h"

namespace pettest {

using namespace engine;
using State = CharacterBase::State;

class PetOutcome : public PetWorld {};

TEST_F(PetOutcome, HazardsFailThePetOnceAndTheGoalSucceedsIt) {
  struct Case {
    const char* name;
    std::function<void(PetWorld&)> build;  // something under a pet dropped from y = 2
    State outcome;
  };
  const Case cases[] = {
      {"spikes", [](PetWorld& w) { w.makeBox<Spikes>("Spikes", Vector2(0, 0), Vector2(4, 0.5f)); }, State::FAILED},
      {"black hole", [](PetWorld& w) { w.makeTrigger<BlackHole>("Hole", Vector2(0, 0), Vector2(1, 1)); }, State::FAILED},
      {"bottom trigger",
       [](PetWorld& w) { w.makeTrigger<BottomFailTrigger>("Bottom", Vector2(0, 0), Vector2(8, 1)); }, State::FAILED},
      {"failure trigger",
       [](PetWorld& w) {
         // makeTrigger returns the component, so the state is set before the first step runs.
         w.makeTrigger<CharacterStateTrigger>("Fail", Vector2(0, 0), Vector2(8, 1))->state = State::FAILED;
       },
       State::FAILED},
      {"goal",
       [](PetWorld& w) {
         w.makeTrigger<CharacterStateTrigger>("Goal", Vector2(0, 0), Vector2(8, 1))->state = State::SUCCESS;
       },
       State::SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.build(*this);
    CharacterMain* pet = makePet(Vector2(0, 2));
    // Three seconds at 0.02 s a step. The fall takes about 0.6 s, so the pet has plenty of time to
    // touch the hazard again after the outcome.
    steps(150);
    EXPECT_EQ(pet->currentState, c.outcome);
    // One announcement, however long the contact lasts. It is an assertion because the next line
    // reads the first entry.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], c.outcome);
  }
}

TEST_F(PetOutcome, TheShieldSavesThePetFromHazardsButNotForever) {
  // The trigger lies above the spikes, so a falling pet meets it first.
  makeTrigger<BottomFailTrigger>("Bottom", Vector2(0, 0), Vector2(8, 0.4f));
  makeBox<Spikes>("Spikes", Vector2(0, -1), Vector2(8, 0.5f));
  CharacterMain* pet = makePet(Vector2(0, 1));
  pet->activateShield();
  float fastest = 0;
  // The throw shows at full speed for one step only, before gravity reduces it, so the maximum
  // over all samples is taken.
  for (const Sample& s : record(pet, 40)) fastest = std::max(fastest, s.velocity.y);
  // The bottom trigger threw the pet up instead of failing it.
  EXPECT_EQ(pet->currentState, State::PLAYING);
  EXPECT_NEAR(fastest, CharacterMain::bouncePower, 1e-3f);
  // 3.6 s are 216 frames, and with the 40 steps before them they outlast the shield.
  frames(int(3.6f * 60));
  EXPECT_FALSE(pet->shieldActive);
  // Time for the pet, wherever the last throw left it, to come down again without a shield.
  steps(200);
  EXPECT_EQ(pet->currentState, State::FAILED);
}

TEST_F(PetOutcome, SpikesHoldTheDeadPet) {
  makeBox<Spikes>("Spikes", Vector2(0, 0), Vector2(4, 0.5f));
  CharacterMain* pet = makePet(Vector2(0, 2));
  steps(100);
  ASSERT_EQ(pet->currentState, State::FAILED);
  auto* joint = pet->gameObject()->getComponent<SpringJoint2D>();
  ASSERT_NE(joint, nullptr);
  // A damping ratio of 1 is critical damping: the spring pulls the body back to its place without
  // swinging.
  EXPECT_FLOAT_EQ(joint->frequency(), 10.0f);
  EXPECT_FLOAT_EQ(joint->dampingRatio(), 1.0f);
}

TEST_F(PetOutcome, ABlackHolePullsThePetInAndAsksForANewRun) {
  auto* hole = makeTrigger<BlackHole>("Hole", Vector2(1, 0), Vector2(0.5f, 0.5f));
  CharacterMain* pet = makePet(Vector2(0, 0));
  // With gravity off, any movement toward x = 1 comes from the hole's pull.
  pet->rigidbody2d->setGravityScale(0);
  // The hit is reported by hand. The result tells whether the hole took the pet; a shielded pet
  // gives false.
  ASSERT_TRUE(pet->handleHitByBlackHole(hole));
  EXPECT_EQ(pet->currentState, State::FAILED);
  EXPECT_TRUE(game->autoContinue);
  steps(50);
  // The pet shrinks by half a percent a step: 0.995^50 is about 0.78.
  EXPECT_NEAR(pet->transform()->localScale().x, std::pow(0.995f, 50.0f), 0.01f);
  EXPECT_GT(pet->rigidbody2d->position().x, 0.5f);
  EXPECT_FLOAT_EQ(pet->rigidbody2d->gravityScale(), 0.0f);
}

TEST_F(PetOutcome, AShieldedPetIgnoresABlackHole) {
  auto* hole = makeTrigger<BlackHole>("Hole", Vector2(3, 0), Vector2(0.5f, 0.5f));
  CharacterMain* pet = makePet(Vector2(0, 0));
  pet->activateShield();
  // A refused hit must leave no trace: no outcome and no request for a new run.
  EXPECT_FALSE(pet->handleHitByBlackHole(hole));
  EXPECT_EQ(pet->currentState, State::PLAYING);
  EXPECT_FALSE(game->autoContinue);
}

TEST_F(PetOutcome, ADropTooFarFailsAtTheNextUpwardTurn) {
  struct Case {
    float height;  // of the drop above the landing point
    State outcome;
  };
  // The limit lies between the two heights, so the pair fails if it moves beyond either.
  for (Case c : {Case{11.0f, State::FAILED}, Case{9.0f, State::PLAYING}}) {
    SCOPED_TRACE(c.height);
    TearDown();
    SetUp();
    makeBox<Platform>("Floor", Vector2(0, 0), Vector2(4, 0.5f));
    // 0.75 is the height of the pet's centre when it stands on this floor, so the height is
    // exactly the distance fallen.
    CharacterMain* pet = makePet(Vector2(0, 0.75f + c.height));
    // After 0.4 s the pet is still in the air: a fall of 9 takes about 1.35 s and one of 11 about
    // 1.5 s. The flag has to be set before the landing, which the 120 steps below include.
    steps(20);
    pet->markFalledOutOfScreen();  // what the camera does when the pet falls below its zone
    steps(120);
    EXPECT_EQ(pet->currentState, c.outcome);
    EXPECT_EQ(hudShows("HighDropInfo"), c.outcome == State::FAILED);
    // The flag is used up by the judgement, whichever way it went, so it cannot count against a
    // later drop.
    EXPECT_FALSE(pet->isFallingOutOfScreen());
  }
}

TEST_F(PetOutcome, ADropIsOnlyJudgedWhenTheCameraFlaggedIt) {
  makeBox<Platform>("Floor", Vector2(0, 0), Vector2(4, 0.5f));
  // A fall of 11.25, more than the 11 that fails in the test above. Only the missing flag makes
  // the difference.
  CharacterMain* pet = makePet(Vector2(0, 12));
  steps(140);
  EXPECT_EQ(pet->currentState, State::PLAYING);
}

TEST_F(PetOutcome, LeavingThePlayBandByMoreThanATenthFails) {
  struct Case {
    float screenX;  // where the pet is put, pixels (band 0..540, margin 54)
    State outcome;
  };
  // The lines are at 540 + 54 = 594 and at -54. Each side has one position just inside its line
  // and one just outside.
  for (Case c : {Case{580, State::PLAYING}, Case{600, State::FAILED}, Case{-40, State::PLAYING}, Case{-60, State::FAILED}}) {
    SCOPED_TRACE(c.screenX);
    TearDown();
    SetUp();
    CharacterMain* pet = makePet(Vector2(worldX(c.screenX), 0));
    pet->rigidbody2d->setGravityScale(0);
    // Judged where it is put: inside the line it is not out of play yet (it goes on out, and
    // fails a step later; see PetFinger).
    steps(1);
    EXPECT_EQ(pet->currentState, c.outcome);
    EXPECT_EQ(hudShows("OutOfScreenInfo"), c.outcome == State::FAILED);
    // Leaving sideways must not be shown as a drop: each cause has its own message.
    EXPECT_FALSE(hudShows("HighDropInfo"));
    EXPECT_LE(announced.size(), 1u);
  }
}

TEST_F(PetOutcome, AWideScreenNarrowsTheBandToACentredStrip) {
  Screen::setSize(1200, 1600);
  CharacterMain* pet = makePet(Vector2(0, 0));
  // The band is worked out by the control loop, so the values are there only after a step.
  steps(1);
  EXPECT_NEAR(pet->aspect, 0.75f, 1e-4f);
  // 1200 / 1600 = 0.75 is wider than 9:16. The strip is 1600 * 9 / 16 = 900 wide, which leaves 150
  // on either side.
  EXPECT_NEAR(pet->hMin, 150.0f, 1e-3f);
  EXPECT_NEAR(pet->hMax, 1050.0f, 1e-3f);
}

TEST_F(PetOutcome, AnOutcomeIsFinal) {
  CharacterMain* failed = makePet(Vector2(-1, 0));
  CharacterMain* succeeded = makePet(Vector2(1, 0));
  failed->setAsFailed();
  succeeded->setAsSuccess();
  failed->setAsSuccess();
  succeeded->setAsFailed();
  // Repeating the same outcome is also ignored, not just switching to the other one.
  failed->setAsFailed();
  EXPECT_EQ(failed->currentState, State::FAILED);
  EXPECT_EQ(succeeded->currentState, State::SUCCESS);
  // Five calls, two announcements: the first for each pet, in the order they came.
  EXPECT_EQ(announced, (std::vector<State>{State::FAILED, State::SUCCESS}));
}

TEST_F(PetOutcome, ThePetIsReadyToExitAfterItsExitTime) {
  struct Case {
    bool succeed;
    float exitTime;
  };
  for (Case c : {Case{false, 1.0f}, Case{true, 0.5f}}) {
    SCOPED_TRACE(c.succeed);
    TearDown();
    SetUp();
    CharacterMain* pet = makePet(Vector2(0, 0));
    pet->rigidbody2d->setGravityScale(0);
    // Both times are set, so each case depends only on its own value, whichever outcome it takes.
    pet->succesExitTime = pet->failedExitTime = c.exitTime;
    if (c.succeed) pet->setAsSuccess();
    else pet->setAsFailed();
    // Three frames before the exit time and three after: 57 and 63 for one second, 27 and 33 for
    // half a second. The gap absorbs rounding in the frame times.
    frames(int(c.exitTime * 60) - 3);
    EXPECT_FALSE(pet->isReadyToExit());
    frames(6);
    EXPECT_TRUE(pet->isReadyToExit());
  }
}

TEST_F(PetOutcome, SuccessThrowsThePetUpAndFloatsIt) {
  CharacterMain* pet = makePet(Vector2(0, 0));
  pet->setAsSuccess();
  // Read before any step runs, so gravity has not yet changed it.
  EXPECT_NEAR(pet->rigidbody2d->velocity().y, CharacterMain::bouncePower, 1e-4f);
  // Gravity alone would stop it after 7.55 / 9.81 s; the float force keeps it rising longer.
  frames(60);
  // After one second gravity alone would leave 7.55 - 9.81, about -2.3.
  EXPECT_GT(pet->rigidbody2d->velocity().y, 0.0f);
}

TEST_F(PetOutcome, FailureTintsAndReleasesThePet) {
  CharacterMain* pet = makePet(Vector2(0, 0));
  GameObject* part = GameObject::create("Part", pet->gameObject());
  auto* partBody = part->addComponent<Rigidbody2D>();
  // Kinematic at first, so that the change to Dynamic shows the part was released.
  partBody->setBodyType(RigidbodyType2D::Kinematic);
  part->addComponent<SpringJoint2D>()->setConnectedBody(pet->rigidbody2d.get());
  auto* sprite = part->addComponent<SpriteRenderer>();
  GameObject* loose = GameObject::create("Loose", pet->gameObject());
  pet->deadReleaseJoints = {Ref<GameObject>(part)};
  pet->deadColorSprites = {Ref<SpriteRenderer>(sprite)};
  pet->deadColor = Color(0.1f, 0.2f, 0.3f, 1);
  pet->deadUnparent = Ref<GameObject>(loose);
  pet->setAsFailed();
  // A frame is run before the results are looked up, as with the destroyed pet below.
  frames(1);
  EXPECT_EQ(sprite->color(), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(partBody->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_EQ(part->getComponent<SpringJoint2D>(), nullptr);
  EXPECT_EQ(loose->parent(), nullptr);
  // A reference can be tested after its object is gone, which the raw pointer cannot, so it is
  // taken before the pet is destroyed.
  Ref<GameObject> looseRef(loose);
  // The loose part is no longer a child by now, so destroying the hierarchy does not reach it: the
  // pet has to take it along itself.
  Object::destroy(pet->gameObject());
  frames(1);
  EXPECT_FALSE(looseRef) << "the unparented part goes with the pet";
}

TEST_F(PetOutcome, FailureEffectsShowExceptForABlackHole) {
  struct Case {
    bool blackHole;
  };
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.blackHole);
    TearDown();
    SetUp();
    GameObject* registry = GameObject::create("Particles");
    // Inactive until its list of systems is filled, so that the registry wakes with both in place.
    registry->setActive(false);
    auto* effects = registry->addComponent<ParticleEffects>();
    ParticleSystem* systems[2];
    const char* names[2] = {"Hit", "Death"};
    for (int i = 0; i < 2; ++i) {
      systems[i] = GameObject::create(names[i], registry)->addComponent<ParticleSystem>();
      // No start of its own and no steady emission: particles and playing systems can then come
      // only from the failure.
      systems[i]->playOnAwake = false;
      systems[i]->emissionRate = 0;
      effects->systems.emplace_back(systems[i]);
    }
    registry->setActive(true);
    CharacterMain* pet = makePet(Vector2(1, 2));
    // Made in both cases so that the worlds match, and far enough from the pet not to catch it
    // unasked.
    auto* hole = makeTrigger<BlackHole>("Hole", Vector2(3, 0), Vector2(0.5f, 0.5f));
    if (c.blackHole) pet->handleHitByBlackHole(hole);
    else pet->setAsFailed();
    // The burst of five appears at the pet's position in both cases; only the second system is
    // left out for a black hole.
    EXPECT_EQ(systems[0]->particleCount(), 5);
    EXPECT_EQ(systems[0]->transform()->position(), Vector3(1, 2, 0));
    EXPECT_EQ(systems[1]->isPlaying(), !c.blackHole);
  }
}

}  // namespace pettest
