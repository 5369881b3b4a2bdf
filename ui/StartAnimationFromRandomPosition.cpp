/*
 * Each enable draws a fresh normalized time between the two bounds and replays the animator's
 * present state from there; without an animator nothing happens.
 */
#include "ui/StartAnimationFromRandomPosition.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(StartAnimationFromRandomPosition) {
  r.field("minPosition", &StartAnimationFromRandomPosition::minPosition);
  r.field("maxPosition", &StartAnimationFromRandomPosition::maxPosition);
}

void StartAnimationFromRandomPosition::onEnable() {
  Animator* animator = gameObject()->getComponentInChildren<Animator>(true);
  if (!animator) return;
  // With bounds 0.25 and 0.5 the state continues from somewhere in its second quarter.
  animator->play(animator->currentStateName(), -1, Random::global().range(minPosition, maxPosition));
}
