/*
 * Freezes an animator by playing its current state at the chosen normalized time and then setting
 * its speed to zero. Enabling and updating both go through setFrame, each behind its own flag, so
 * a changed position shows only at the next such call.
 */
#include "ui/UseOneFrameFromAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UseOneFrameFromAnimation) {
  r.field("normalizedPosition", &UseOneFrameFromAnimation::normalizedPosition);
  r.field("setOnEnable", &UseOneFrameFromAnimation::setOnEnable);
  r.field("setOnUpdate", &UseOneFrameFromAnimation::setOnUpdate);
  r.field("animator", &UseOneFrameFromAnimation::animator);
  r.method("setFrame", &UseOneFrameFromAnimation::setFrame);
}

void UseOneFrameFromAnimation::onEnable() {
  if (!animator) animator = Ref<Animator>(gameObject()->getComponentInChildren<Animator>(true));
  if (setOnEnable) setFrame();
}

void UseOneFrameFromAnimation::update() {
  if (setOnUpdate) setFrame();
}

void UseOneFrameFromAnimation::setFrame() {
  Animator* a = animator.get();
  if (!a) return;
  // The state is played before the speed drops to zero; 0.5 picks its halfway point.
  a->play(a->currentStateName(), -1, normalizedPosition);
  // A still animator keeps showing that one frame.
  a->speed = 0;
}
