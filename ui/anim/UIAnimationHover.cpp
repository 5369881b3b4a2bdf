/*
 * Computes the offset and tilt anew each frame from componentTime and adds them to the recorded
 * starting pose, so frames leave no drift.
 */
#include "ui/anim/UIAnimationHover.h"

#include <cmath>

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIAnimationHover) {
  r.field("posAmount", &UIAnimationHover::posAmount);
  r.field("posSpeed", &UIAnimationHover::posSpeed);
  r.field("rotAmount", &UIAnimationHover::rotAmount);
  r.field("rotSpeed", &UIAnimationHover::rotSpeed);
}

void UIAnimationHover::update() {
  if (!started) return;
  constexpr float pi = 3.1415927f;
  const float t = componentTime();
  // An amount of zero or less skips the axis and its division. With amounts and speeds of 1 and no
  // timeOffset, both offsets are 0 at t = 0; at 0.5 x is 1 and y is cos(pi) = -1.
  float x = posAmount.x > 0 ? posAmount.x * std::sin(t * pi / posSpeed.x + timeOffset * pi) : 0.0f;
  float y = posAmount.y > 0 ? posAmount.y * std::cos(t * pi / posSpeed.y + timeOffset * pi + pi / 2) : 0.0f;
  disrotVec = Vector3(x, y, 0);
  applyPosition(startingPos + disrotVec);
  if (rotAmount != 0 && rotSpeed != 0) {
    float angle = rotAmount * std::sin(t * pi / rotSpeed + timeOffset * pi);
    applyRotation(startingRotTimesZ(angle));
  }
}
