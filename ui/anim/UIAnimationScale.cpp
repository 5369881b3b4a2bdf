/*
 * Sets the starting scale and hands the rest of the motion to a tween, with no update of its own.
 */
#include "ui/anim/UIAnimationScale.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIAnimationScale) {
  r.field("scaleFrom", &UIAnimationScale::scaleFrom);
  r.field("scaleTo", &UIAnimationScale::scaleTo);
  r.field("speed", &UIAnimationScale::speed);
  r.field("easing", &UIAnimationScale::easing);
}

void UIAnimationScale::play() {
  // Must run first: it records the scale that stop restores, before scaleFrom replaces it.
  UIAnimation::play();
  transform()->setLocalScale(scaleFrom);
  Tween::scale(gameObject(), scaleTo, speed).setEase(easing);
}
