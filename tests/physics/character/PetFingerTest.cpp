// The pet follows the finger's movement sideways, from scripted input; steered past the play
// band's edge it leaves the screen.
#include <cmath>
#include <string>

#include "PetWorld.h"
#include "engine/core/Text.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Screen.h"

namespace pettest {

using namespace engine;

class PetFinger : public PetWorld {
protected:
  // A pet without gravity at x = 0, so that only the finger moves it.
  CharacterMain* floatingPet() {
    CharacterMain* pet = makePet(Vector2(0, 0));
    pet->rigidbody2d->setGravityScale(0);
    return pet;
  }
  void play(const std::string& script) { ASSERT_TRUE(input->playScriptText(script, "finger")); }
  float x(CharacterMain* pet) const { return pet->rigidbody2d->position().x; }
};

TEST_F(PetFinger, ThePetFollowsTheFingersMovementNotItsPoint) {
  struct Case {
    float press;  // finger x at the press, pixels (the pet is at 270)
    float drag;   // pixels moved while held
  };
  for (Case c : {Case{270, 96}, Case{100, 96}, Case{400, -150}}) {
    SCOPED_TRACE(c.press);
    TearDown();
    SetUp();
    CharacterMain* pet = floatingPet();
    play(cat("0 ", c.press, " 480 down\n0.3 ", c.press + c.drag, " 480 move\n"));
    frames(90);
    float moved = worldX(270 + c.drag);
    EXPECT_NEAR(pet->targetPos.x, moved, 1e-3f);
    EXPECT_NEAR(x(pet), moved, 0.01f);
    EXPECT_EQ(pet->currentState, CharacterBase::State::PLAYING);
  }
}

// Past a band edge the target lies a fifth of the band beyond it, beyond the out-of-screen
// line a tenth out: a pet steered off the side leaves the screen and fails, shown once with
// "OutOfScreenInfo", instead of resting half out of view.
TEST_F(PetFinger, PastTheBandEdgeTheTargetGoesOutAndThePetLeavesTheScreen) {
  CharacterMain* pet = floatingPet();
  // Pressed left of the pet, the finger then reaches the right screen edge: the target would
  // be 170 px beyond it.
  play("0 100 480 down\n0.2 540 480 move\n");
  frames(14);
  EXPECT_NEAR(pet->targetPos.x, worldX(540 + 108), 1e-3f);
  frames(60);
  EXPECT_EQ(pet->currentState, CharacterBase::State::FAILED);
  EXPECT_GT(x(pet), worldX(540 + 54));
  EXPECT_TRUE(hudShows("OutOfScreenInfo"));
}

// A target pushed out is rebased on the band edge: the finger moved back by 100 px puts it
// 100 px inside the edge at once, and the pet, not yet out, stays in play.
TEST_F(PetFinger, ATargetPushedOutComesBackWithTheFingerAtOnce) {
  CharacterMain* pet = floatingPet();
  play("0 100 480 down\n0.2 540 480 move\n0.25 440 480 move\n");
  frames(14);
  ASSERT_NEAR(pet->targetPos.x, worldX(540 + 108), 1e-3f);
  frames(3);
  EXPECT_NEAR(pet->targetPos.x, worldX(440), 1e-3f);
  frames(60);
  EXPECT_NEAR(x(pet), worldX(440), 0.01f);
  EXPECT_EQ(pet->currentState, CharacterBase::State::PLAYING);
}

// Wider than 9:16 the band is the centred strip [150, 1050]: steered past it, the target lies a
// fifth of the strip (180 px) out and the pet fails at the strip's out-of-screen line.
TEST_F(PetFinger, OnAWideScreenTheBandIsTheCentredStrip) {
  Screen::setSize(1200, 1600);
  camera->orthographicSize = 5.0f;
  CharacterMain* pet = floatingPet();
  float center = camera->worldToScreenPoint(Vector3()).x;
  play(cat("0 ", center, " 800 down\n0.2 1199 800 move\n"));
  frames(14);
  float out = camera->screenToWorldPoint(Vector3(1050 + 180, 0, 0)).x;
  EXPECT_NEAR(pet->targetPos.x, out, 1e-3f);
  frames(60);
  EXPECT_EQ(pet->currentState, CharacterBase::State::FAILED);
}

// Held within 5% of a screen edge, with the pet left of the finger, the offset drifts 3% a
// physics step toward putting the target past that edge, so the pet follows the finger off.
TEST_F(PetFinger, NearAScreenEdgeTheTargetDriftsPastIt) {
  Screen::setSize(540, 1200);  // narrower than 9:16: the band is the whole width
  CharacterMain* pet = makePet(Vector2(-1, 0));
  pet->rigidbody2d->setGravityScale(0);
  play("0 270 600 down\n0.2 530 600 move\n");
  frames(20);
  float before = pet->fingerPositionSmooth.x;
  ASSERT_GT(before, 0.5f) << "pressed right of the pet";
  // The offset at which the target lies 20% of the band past the edge.
  const float wanted = worldX(530) - worldX(540 + 108);
  steps(1);
  EXPECT_NEAR(pet->fingerPositionSmooth.x, wanted + (before - wanted) * 0.97f, 1e-4f);
  steps(150);
  EXPECT_EQ(pet->currentState, CharacterBase::State::FAILED);
  EXPECT_GT(x(pet), worldX(540 + 54));
}

TEST_F(PetFinger, ReleaseHoldsThePetWhereItIs) {
  CharacterMain* pet = floatingPet();
  // Released a few steps after a long drag, before the pet got near the finger.
  play("0 270 480 down\n0.1 500 480 move\n0.15 500 480 up\n");
  frames(20);
  float held = pet->targetPos.x;
  EXPECT_GT(held, 0.2f);
  EXPECT_LT(held, worldX(500) - 0.5f);
  frames(60);
  EXPECT_NEAR(x(pet), held, 0.02f);
  EXPECT_FLOAT_EQ(pet->targetPos.x, held);
}

// Past a band edge by any distance short of the out-of-screen line (54 px), the pet is out of
// view yet not out of play: held there with no finger down (as a release leaves it), it does not
// rest but leaves the screen and fails, shown with "OutOfScreenInfo".
TEST_F(PetFinger, LetGoOfPastABandEdgeThePetLeavesTheScreen) {
  for (bool right : {true, false}) {
    for (float past : {0.5f, 1.0f, 3.0f, 8.0f, 15.0f, 25.0f, 35.0f, 45.0f, 50.0f, 53.5f}) {
      SCOPED_TRACE(cat(right ? "right" : "left", " edge, ", past, " px past it"));
      TearDown();
      SetUp();
      CharacterMain* pet = makePet(Vector2(worldX(right ? 540 + past : -past), 0));
      pet->rigidbody2d->setGravityScale(0);
      int n = 0;
      for (; n < 120 && pet->currentState == CharacterBase::State::PLAYING; ++n) steps(1);
      EXPECT_EQ(pet->currentState, CharacterBase::State::FAILED);
      EXPECT_LT(n, 60) << "out of play within a second";
      EXPECT_TRUE(hudShows("OutOfScreenInfo"));
      const float line = right ? screenX(x(pet)) - 594 : -54 - screenX(x(pet));
      EXPECT_GT(line, 0.0f) << "failed past the out-of-screen line";
    }
  }
}

// Steered out and let go of the step it crossed the edge: the same.
TEST_F(PetFinger, LetGoOfJustAfterCrossingTheEdgeThePetLeavesTheScreen) {
  for (float drag : {130.0f, -430.0f}) {
    SCOPED_TRACE(drag);
    TearDown();
    SetUp();
    CharacterMain* pet = makePet(Vector2(worldX(414), 0));
    pet->rigidbody2d->setGravityScale(0);
    // Pressed on either side of the pet, the finger moved by the drag and kept on the screen.
    const float press = drag > 0 ? 270 : 500;
    Input::queuePointer(0, true, Vector2(press, 480));
    frames(2);
    Input::queuePointer(0, true, Vector2(press + drag, 480));
    auto out = [&] { return drag > 0 ? screenX(x(pet)) > 540 : screenX(x(pet)) < 0; };
    for (int i = 0; i < 120 && !out(); ++i) steps(1);
    ASSERT_TRUE(out());
    ASSERT_EQ(pet->currentState, CharacterBase::State::PLAYING) << "crossed, not yet out of play";
    Input::queuePointer(0, false, Vector2(press + drag, 480));
    int n = 0;
    for (; n < 120 && pet->currentState == CharacterBase::State::PLAYING; ++n) steps(1);
    EXPECT_EQ(pet->currentState, CharacterBase::State::FAILED);
    EXPECT_LT(n, 60);
    EXPECT_TRUE(hudShows("OutOfScreenInfo"));
  }
}

// Let go of inside the band, the pet stays where it is and in play, also right by an edge.
TEST_F(PetFinger, LetGoOfInsideTheBandByAnEdgeThePetStays) {
  for (float at : {1.0f, 539.0f}) {
    SCOPED_TRACE(at);
    TearDown();
    SetUp();
    CharacterMain* pet = makePet(Vector2(worldX(at), 0));
    pet->rigidbody2d->setGravityScale(0);
    play("0 270 480 down\n0.05 270 480 up\n");
    steps(120);
    EXPECT_EQ(pet->currentState, CharacterBase::State::PLAYING);
    EXPECT_NEAR(screenX(x(pet)), at, 0.5f);
  }
}

TEST_F(PetFinger, SpaceIsTheSameButtonAsThePointer) {
  CharacterMain* pet = floatingPet();
  play("0 270 480 move\n0.05 key Space down\n0.3 366 480 move\n");
  frames(90);
  EXPECT_NEAR(x(pet), worldX(366), 0.01f);
}

TEST_F(PetFinger, NoRunNoControl) {
  CharacterMain* pet = floatingPet();
  game->inGame = false;
  play("0 270 480 down\n0.2 400 480 move\n");
  frames(60);
  EXPECT_NEAR(x(pet), 0.0f, 1e-4f);
}

TEST_F(PetFinger, ThePetFacesTheWayItIsPushed) {
  CharacterMain* pet = floatingPet();
  play("0 270 480 down\n0.1 400 480 move\n0.8 100 480 move\n");
  frames(30);
  EXPECT_EQ(pet->currentHorizontalDir, CharacterMain::HorizontalDir::RIGHT);
  frames(60);
  EXPECT_EQ(pet->currentHorizontalDir, CharacterMain::HorizontalDir::LEFT);
}

}  // namespace pettest
