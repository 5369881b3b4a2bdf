#pragma once
// The pet's input state, sampled once per frame: the primary pointer button or the Space key
// as one action button, the pointer position and swipe measures. Input is hidden while the
// game blocks it or a message box is open; a press made meanwhile starts when the block ends,
// if the button is still held.
#include "engine/math/Vector2.h"

class GeneralCharacterControls {
public:
  // Swipe speeds in the frames right after a multi-touch are cut to this length (0: no cut).
  static constexpr float maxDoubleSwipeMagnitudePerFrame = 100.0f;

  // Pointer button 0 or Space held this frame.
  bool actionKeyPressed = false;
  // The action button went down this frame.
  bool actionKeyPressedNow = false;
  // The action button went up this frame.
  bool actionKeyReleasedNow = false;
  // Pointer position in screen pixels.
  engine::Vector2 actionPosition;
  // Position over the screen width and height (0..1).
  float actionKeyXPositionNormalized = 0.0f;
  float actionKeyYPositionNormalized = 0.0f;
  // The same mapped to -1 (left or bottom edge) .. +1 (right or top edge).
  float actionKeyXPositionNormalizedCenter = 0.0f;
  float actionKeyYPositionNormalizedCenter = 0.0f;
  // Pointer position and real time at the last press.
  engine::Vector2 actionPressStartPosition;
  float actionPressStartTime = 0.0f;
  // Real-time length of the last completed press.
  float actionKeyPressingTime = 0.0f;
  // Pixels per swipe unit (screen height / 15).
  float swipeResolution = 1.0f;
  // (press start - current position) in swipe units.
  engine::Vector2 actionSwipeAmount;
  // Change of actionSwipeAmount per second of frame time.
  engine::Vector2 actionSwipeAmountPerFrame;
  // Input blocked by the game.
  bool block = false;
  // A press arrived while blocked and waits for the block to end.
  bool delayedPressedNow = false;
  // Frames since more than one touch was down.
  int framesSinceMultiTouch = 0;

  // Samples the input for this frame; does nothing while no run is going on.
  void update();

  bool leftSideOfScreenPressed() const { return actionKeyPressed && actionKeyXPositionNormalizedCenter < 0.0f; }
  bool rightSideOfScreenPressed() const { return actionKeyPressed && actionKeyXPositionNormalizedCenter >= 0.0f; }
  // 0 when not pressed, +1 on the left half, -1 on the right half.
  int getSideOfScreenPressed() const;
};
