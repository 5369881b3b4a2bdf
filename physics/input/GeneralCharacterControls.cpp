/*
 * Samples buttons, position and swipe into public fields in a fixed order: raw buttons, the replay
 * of a held-back press, the measures that depend on a press, and last the masking. Because masking
 * comes last, position and swipe stay current while input is blocked and only the three button
 * flags are hidden. Outside a run the fields keep their last values.
 */
#include "physics/input/GeneralCharacterControls.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "physics/character/CharacterRunLinks.h"

using namespace engine;

void GeneralCharacterControls::update() {
  if (!CharacterRunLinks::inGame()) return;

  actionKeyPressed = Input::pointerHeld(0) || Input::key(KeyCode::Space);
  actionKeyPressedNow = Input::pointerPressed(0) || Input::keyPressed(KeyCode::Space);
  actionKeyReleasedNow = Input::pointerReleased(0) || Input::keyReleased(KeyCode::Space);

  // Replayed before the measures below, so the press position and time start when the block ends.
  // With a message box still open, the press is masked and stored again at the end.
  if (delayedPressedNow && !block && actionKeyPressed) {
    delayedPressedNow = false;
    actionKeyPressedNow = true;
  }
  // Without this, a press already let go would start at some later hold.
  if (actionKeyReleasedNow) delayedPressedNow = false;

  const float width = float(Screen::width());
  const float height = float(Screen::height());
  actionPosition = Input::pointerPosition();
  // A screen without size (no window yet) has no normalised position; dividing would give NaN.
  actionKeyXPositionNormalized = width > 0.0f ? actionPosition.x / width : 0.0f;
  actionKeyYPositionNormalized = height > 0.0f ? actionPosition.y / height : 0.0f;
  actionKeyXPositionNormalizedCenter = actionKeyXPositionNormalized * 2.0f - 1.0f;
  actionKeyYPositionNormalizedCenter = actionKeyYPositionNormalized * 2.0f - 1.0f;

  const float now = float(Time::realtimeSinceStartup());
  if (actionKeyPressedNow) {
    actionPressStartPosition = actionPosition;
    actionPressStartTime = now;
    // Cleared before the swipe is measured, so a new press shows no jump from the previous swipe.
    actionSwipeAmount = Vector2();
  }
  if (actionKeyReleasedNow) actionKeyPressingTime = now - actionPressStartTime;

  // On a screen 1500 pixels high one unit is 100 pixels, so moving 200 pixels right of the start
  // gives x = -2.
  swipeResolution = height / 15.0f;
  Vector2 swipe = swipeResolution > 0.0f ? (actionPressStartPosition - actionPosition) / swipeResolution : Vector2();
  // A frame of no game time (time scale 0) has no speed, and dividing by it would give
  // infinities: the swipe measures wait for a frame with time, which then sees the whole move.
  const float frameTime = Time::deltaTime();
  if (frameTime > 0.0f) {
    actionSwipeAmountPerFrame = (swipe - actionSwipeAmount) / frameTime;
    actionSwipeAmount = swipe;
  }

  if (Input::touchCount() > 1) framesSinceMultiTouch = 0;
  else ++framesSinceMultiTouch;
  // Covers the multi-touch frame and the two after it. The scaling keeps the direction: a length
  // of 250 is multiplied by 0.4.
  if (maxDoubleSwipeMagnitudePerFrame > 0.0f && framesSinceMultiTouch <= 2) {
    float length = actionSwipeAmountPerFrame.magnitude();
    if (length > maxDoubleSwipeMagnitudePerFrame)
      actionSwipeAmountPerFrame = actionSwipeAmountPerFrame * (maxDoubleSwipeMagnitudePerFrame / length);
  }

  if (block || CharacterRunLinks::messageBoxOpen()) {
    if (actionKeyPressedNow) delayedPressedNow = true;
    actionKeyPressed = false;
    actionKeyPressedNow = false;
    actionKeyReleasedNow = false;
  }
}

int GeneralCharacterControls::getSideOfScreenPressed() const {
  if (!actionKeyPressed) return 0;
  return actionKeyXPositionNormalizedCenter < 0.0f ? 1 : -1;
}
