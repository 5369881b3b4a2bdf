// The pieces around the pet: eyes, facing, trigger areas, the shield and the continue point.
#include "PetWorld.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "physics/character/BottomFailTrigger.h"
#include "physics/character/CharacterEyes.h"
#include "physics/character/CharacterLeftRightFlip.h"
#include "physics/character/CharacterStateTrigger.h"
#include "physics/character/CharacterTrigger.h"
#include "physics/obstacles/Spikes.h"

namespace pettest {

using namespace engine;
using State = CharacterBase::State;

// makeEyes leaves its three eye objects in the fixture, so a test drives the component and then
// reads which object shows. A test that skips makeEyes finds these pointers null.
class PetParts : public PetWorld {
protected:
  CharacterEyes* makeEyes() {
    GameObject* o = GameObject::create("Eyes");
    closed = GameObject::create("Closed", o);
    open = GameObject::create("Open", o);
    dead = GameObject::create("Dead", o);
    closed->setActive(false);
    dead->setActive(false);
    auto* eyes = o->addComponent<CharacterEyes>();
    eyes->eyesClosed = Ref<GameObject>(closed);
    eyes->eyesOpen = Ref<GameObject>(open);
    eyes->eyesDead = Ref<GameObject>(dead);
    return eyes;
  }
  GameObject *closed = nullptr, *open = nullptr, *dead = nullptr;
};

TEST_F(PetParts, ABlinkLastsTenStepsAndCannotRestartMeanwhile) {
  CharacterEyes* eyes = makeEyes();
  // Frequency 0 rules out random blinks, so the one blink in this test is the one asked for by
  // blinkNow.
  eyes->blinkFrequency = 0;
  steps(200);
  EXPECT_EQ(eyes->blinkCounter, 0) << "no chance, no blink";
  eyes->blinkNow();
  EXPECT_TRUE(closed->activeSelf());
  EXPECT_FALSE(open->activeSelf());
  steps(5);
  int during = eyes->blinkCounter;
  // The second call comes at step 5 of 10. If it restarted the blink, the eyes would stay closed
  // until step 15 and the check after 5 + 4 + 1 steps would fail.
  eyes->blinkNow();
  EXPECT_EQ(eyes->blinkCounter, during);
  steps(4);
  EXPECT_TRUE(closed->activeSelf());
  steps(1);
  EXPECT_FALSE(closed->activeSelf());
  EXPECT_TRUE(open->activeSelf());
  EXPECT_EQ(eyes->blinkCounter, 0);
}

TEST_F(PetParts, DeadEyesStayDeadUntilAlive) {
  CharacterEyes* eyes = makeEyes();
  eyes->blinkFrequency = 100;  // would blink every step
  eyes->setToDead();
  // Twenty steps are twice the length of a blink, so a blink begun while dead would have had time
  // to close the eyes and open them again.
  steps(20);
  EXPECT_TRUE(dead->activeSelf());
  EXPECT_FALSE(open->activeSelf());
  EXPECT_FALSE(closed->activeSelf());
  eyes->setToAlive();
  EXPECT_FALSE(dead->activeSelf());
  EXPECT_TRUE(open->activeSelf());
}

TEST_F(PetParts, TheIrisLeansTowardTheTarget) {
  CharacterEyes* eyes = makeEyes();
  GameObject* iris = GameObject::create("Iris", eyes->gameObject());
  GameObject* target = GameObject::create("Target");
  target->transform()->setPosition(Vector3(3, 4, 0));
  eyes->iris = Ref<Transform>(iris->transform());
  eyes->followTransform = Ref<Transform>(target->transform());
  eyes->blinkFrequency = 0;
  steps(2);
  // The eyes sit at the origin and the target at (3, 4), 5 units away. The expected offset is 0.05
  // long in that same direction: 0.05 * 3/5 = 0.03 and 0.05 * 4/5 = 0.04.
  Vector3 p = iris->transform()->localPosition();
  EXPECT_NEAR(p.x, 0.03f, 1e-5f);
  EXPECT_NEAR(p.y, 0.04f, 1e-5f);
}

TEST_F(PetParts, FacingMirrorsTheGraphicsAndSwapsTheRoots) {
  GameObject* o = GameObject::create("Flip");
  GameObject* art = GameObject::create("Art", o);
  GameObject* left = GameObject::create("Left", o);
  GameObject* right = GameObject::create("Right", o);
  auto* flip = o->addComponent<CharacterLeftRightFlip>();
  flip->flipDirectionGraphics = {Ref<Transform>(art->transform())};
  flip->leftActiveRoots = {Ref<GameObject>(left)};
  flip->rightActiveRoots = {Ref<GameObject>(right)};
  // Left is the unmirrored side: facing right negates the x scale of the art and leaves y and z as
  // they were. The two root lists are switched in the same call, so one side shows at a time.
  flip->flipToRight();
  EXPECT_EQ(art->transform()->localScale(), Vector3(-1, 1, 1));
  EXPECT_TRUE(right->activeSelf());
  EXPECT_FALSE(left->activeSelf());
  flip->flipToLeft();
  EXPECT_EQ(art->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_FALSE(right->activeSelf());
  EXPECT_TRUE(left->activeSelf());
}

TEST_F(PetParts, TriggersCountOnlyTheirLayersAndTheirOwnState) {
  struct Case {
    const char* name;
    bool onLayer;      // the pet's layer is in the trigger's mask
    State state;       // of the trigger
    bool bottom;       // a bottom failure trigger
    State outcome;
  };
  const Case cases[] = {
      {"failure off its layers", false, State::FAILED, false, State::PLAYING},
      {"failure on its layers", true, State::FAILED, false, State::FAILED},
      {"bottom set to success", true, State::SUCCESS, true, State::PLAYING},
      {"playing trigger", true, State::PLAYING, false, State::PLAYING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a world without the pet and trigger of the case before. The calls stay
    // paired with those of gtest: the first TearDown ends the world gtest set up, and gtest tears
    // down the one the last case leaves.
    TearDown();
    SetUp();
    CharacterStateTrigger* t = c.bottom ? makeTrigger<BottomFailTrigger>("T", Vector2(0, 0), Vector2(8, 1))
                                        : makeTrigger<CharacterStateTrigger>("T", Vector2(0, 0), Vector2(8, 1));
    t->state = c.state;
    // ~1u is every layer but layer 0, so the off-layer case relies on makePet putting the pet on
    // layer 0.
    t->visitLayerMask = c.onLayer ? Layers::everything : ~1u;
    int raised = 0;
    t->triggered.addPermanentListener([&] { ++raised; });
    CharacterMain* pet = makePet(Vector2(0, 1.5f));
    // The trigger's top is at 0.5 and the pet's lowest point at 1.0, so the pet has half a unit to
    // fall before it touches.
    steps(40);
    EXPECT_EQ(pet->currentState, c.outcome);
    // The event and the state are separate results: a PLAYING trigger raises the event once yet
    // leaves the pet as it was, while the bottom trigger set to SUCCESS does neither.
    EXPECT_EQ(raised, c.onLayer && !c.bottom ? 1 : 0);
  }
}

TEST_F(PetParts, AVisitTriggerRaisesItsEventDuringARunOnly) {
  auto* t = makeTrigger<CharacterTrigger>("Visit", Vector2(0, 0), Vector2(8, 1));
  int visits = 0;
  t->visitEvent.addPermanentListener([&] { ++visits; });
  makePet(Vector2(-2, 1.5f));
  game->inGame = false;
  makePet(Vector2(2, 1.5f))->gameObject();
  steps(40);
  EXPECT_EQ(visits, 0);
  game->inGame = true;
  // The first two pets fell onto the trigger while no run was on. A third one enters with the flag
  // set, and the total over all three must be 1, so the earlier entries are not counted late.
  makePet(Vector2(0, 1.5f));
  steps(40);
  EXPECT_EQ(visits, 1);
}

TEST_F(PetParts, AShieldedPetSurvivesSpikes) {
  makeBox<Spikes>("Spikes", Vector2(0, 0), Vector2(4, 0.5f));
  CharacterMain* pet = makePet(Vector2(0, 1.5f));
  pet->activateShield();
  steps(40);
  EXPECT_EQ(pet->currentState, State::PLAYING);
  // An empty list also rules out a failure that was announced and then undone, which the state
  // check alone would miss.
  EXPECT_TRUE(announced.empty());
}

TEST_F(PetParts, TheShieldShowsForThreeAndAHalfSeconds) {
  CharacterMain* pet = makePet(Vector2(0, 0));
  GameObject* bubble = GameObject::create("Shield", pet->gameObject());
  bubble->setActive(false);
  pet->shield = Ref<GameObject>(bubble);
  pet->activateShield();
  EXPECT_TRUE(bubble->activeSelf());
  // At 60 frames a second 3.5 s are 210 frames, so the checks at 205 and 215 frames close in on
  // the end from both sides.
  frames(205);
  EXPECT_TRUE(pet->shieldActive);
  frames(10);
  EXPECT_FALSE(pet->shieldActive);
  EXPECT_FALSE(bubble->activeSelf());
}

TEST_F(PetParts, AContinueStartsWithABounceFromTheSafePoint) {
  CharacterMain* pet = makePet(Vector2(0, 0));
  pet->ContinueFrom(Vector3(1, 2, 0));
  EXPECT_EQ(pet->safeLocation, Vector3(1, 2, 0));
  // Position and velocity are read before any step runs, so ContinueFrom itself must move the body
  // and start the bounce.
  EXPECT_EQ(pet->rigidbody2d->position(), Vector2(1, 2));
  EXPECT_FLOAT_EQ(pet->rigidbody2d->velocity().y, CharacterMain::bouncePower);
  // A horizontal target left at the old x of 0 would draw the pet back from x = 1 during these
  // steps.
  steps(10);
  EXPECT_NEAR(pet->rigidbody2d->position().x, 1.0f, 1e-3f) << "the target moved with it";
}

}  // namespace pettest
