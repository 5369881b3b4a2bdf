// The action button state the pet reads: blocks, delayed presses, the two buttons, positions
// and swipe speeds.
#include <cmath>

#include "PetWorld.h"
#include "engine/core/Time.h"
#include "physics/input/GeneralCharacterControls.h"

namespace pettest {

using namespace engine;

// The controls are a plain object here that nothing else samples, so each test queues its input
// and then calls frame().
class PetControls : public PetWorld {
protected:
  // One frame, then the controls' sample of it.
  void frame() {
    // Queued input arrives with the frame, so the sample has to follow it.
    frames(1);
    controls.update();
  }
  GeneralCharacterControls controls;
};

// A blocked press is only noted in delayedPressedNow. The first frame after the block reports it
// as a new press, and actionKeyPressedNow lasts for that one frame.
TEST_F(PetControls, APressDuringABlockStartsWhenTheBlockEndsIfStillHeld) {
  controls.block = true;
  Input::queuePointer(0, true, Vector2(100, 100));
  frame();
  EXPECT_FALSE(controls.actionKeyPressed);
  EXPECT_FALSE(controls.actionKeyPressedNow);
  EXPECT_TRUE(controls.delayedPressedNow);
  frame();
  controls.block = false;
  frame();
  EXPECT_TRUE(controls.actionKeyPressedNow);
  EXPECT_TRUE(controls.actionKeyPressed);
  frame();
  EXPECT_FALSE(controls.actionKeyPressedNow);
}

TEST_F(PetControls, APressReleasedDuringTheBlockIsForgotten) {
  controls.block = true;
  Input::queuePointer(0, true, Vector2(100, 100));
  frame();
  Input::queuePointer(0, false, Vector2(100, 100));
  frame();
  EXPECT_FALSE(controls.actionKeyReleasedNow);
  controls.block = false;
  frame();
  EXPECT_FALSE(controls.actionKeyPressedNow);
  EXPECT_FALSE(controls.actionKeyPressed);
}

// Either input holds the button, but each letting go is reported: lifting the pointer sets
// actionKeyReleasedNow while Space still keeps actionKeyPressed true.
TEST_F(PetControls, PointerAndSpaceAreOneButton) {
  Input::queuePointer(0, true, Vector2(10, 10));
  frame();
  Input::queueKey(KeyCode::Space, true);
  frame();
  Input::queuePointer(0, false, Vector2(10, 10));
  frame();
  EXPECT_TRUE(controls.actionKeyPressed);
  EXPECT_TRUE(controls.actionKeyReleasedNow);
  Input::queueKey(KeyCode::Space, false);
  frame();
  EXPECT_FALSE(controls.actionKeyPressed);
  EXPECT_TRUE(controls.actionKeyReleasedNow);
}

TEST_F(PetControls, PositionsAreNormalizedOverTheScreen) {
  struct Case {
    float x;
    float center;  // expected centre-normalized x
    int side;      // expected getSideOfScreenPressed
  };
  Input::queuePointer(0, true, Vector2(0, 0));
  // The screen is 540 wide, so the centre-normalized value is x / 270 - 1. At 269 that is just
  // below 0 and counts as left (1); the exact centre, 270, counts as right (-1).
  for (Case c : {Case{0, -1, 1}, Case{269, 269.0f / 270 - 1, 1}, Case{270, 0, -1}, Case{540, 1, -1}}) {
    SCOPED_TRACE(c.x);
    Input::queuePointerMove(Vector2(c.x, 480));
    frame();
    EXPECT_NEAR(controls.actionKeyXPositionNormalizedCenter, c.center, 1e-5f);
    EXPECT_NEAR(controls.actionKeyYPositionNormalizedCenter, 0.0f, 1e-5f);
    EXPECT_EQ(controls.getSideOfScreenPressed(), c.side);
    EXPECT_EQ(controls.leftSideOfScreenPressed(), c.side == 1);
  }
}

TEST_F(PetControls, SwipesAreMeasuredInFifteenthsOfTheScreenHeight) {
  Input::queuePointer(0, true, Vector2(270, 480));
  frame();
  // The screen is 960 high and 960 / 15 = 64. One unit within a frame of 1/60 s gives 60, so the
  // PerFrame value is a speed per second.
  Input::queuePointerMove(Vector2(270, 416));  // 64 px = one swipe unit down
  frame();
  EXPECT_NEAR(controls.actionSwipeAmount.y, 1.0f, 1e-5f);
  EXPECT_NEAR(controls.actionSwipeAmountPerFrame.y, 60.0f, 1e-2f);
}

// With no time passing, a speed would be the move divided by zero. The controls keep the old start
// point instead, so the move is measured late but not lost.
TEST_F(PetControls, SwipeMeasuresWaitWhileGameTimeStands) {
  Input::queuePointer(0, true, Vector2(270, 480));
  frame();
  Time::setTimeScale(0);
  Input::queuePointerMove(Vector2(270, 416));  // one swipe unit down, in a frame of no time
  frame();
  EXPECT_TRUE(std::isfinite(controls.actionSwipeAmountPerFrame.x));
  EXPECT_TRUE(std::isfinite(controls.actionSwipeAmountPerFrame.y));
  EXPECT_EQ(controls.actionSwipeAmount.y, 0.0f);
  Time::setTimeScale(1);
  frame();  // the first frame with time sees the whole move
  EXPECT_NEAR(controls.actionSwipeAmount.y, 1.0f, 1e-5f);
  EXPECT_NEAR(controls.actionSwipeAmountPerFrame.y, 60.0f, 1e-2f);
}

// The button is still held when the run resumes, and that is enough to count as pressed; no new
// press is needed.
TEST_F(PetControls, NothingIsReadOutsideARun) {
  game->inGame = false;
  Input::queuePointer(0, true, Vector2(5, 5));
  frame();
  EXPECT_FALSE(controls.actionKeyPressed);
  game->inGame = true;
  frame();
  EXPECT_TRUE(controls.actionKeyPressed);
}

}  // namespace pettest
