/*
 * Recomputes the angle from the play time each frame; a timeOffset of 0.25 starts a quarter turn
 * ahead.
 */
#include "ui/anim/UIAnimationRotate.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(UIAnimationRotate) { r.field("rotSpeed", &UIAnimationRotate::rotSpeed); }

void UIAnimationRotate::update() {
  if (!started || rotSpeed == 0) return;
  applyRotation(startingRotTimesZ(componentTime() * rotSpeed + timeOffset * 360.0f));
}
