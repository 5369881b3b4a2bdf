/*
 * Drives a pulse from play, which marks its start, and update, which writes the scale while the
 * pulse lasts. In repeated mode the pulses come from scheduled calls of play itself.
 */
#include "ui/anim/UIAnimationPulse.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIAnimationPulse) {
  r.field("scale", &UIAnimationPulse::scale);
  r.field("scaleXY", &UIAnimationPulse::scaleXY);
  r.field("speed", &UIAnimationPulse::speed);
  r.field("frequency", &UIAnimationPulse::frequency);
  r.field("repeated", &UIAnimationPulse::repeated);
}

void UIAnimationPulse::play() {
  UIAnimation::play();
  // The first repeated call only sets up the schedule, with timeOffset as the delay in seconds;
  // the scheduled calls find it running and go on to start a pulse.
  if (repeated && !isInvoking()) {
    invokeRepeating("play", timeOffset, frequency);
    return;
  }
  pulseStartTime = now() - startTime;
}

void UIAnimationPulse::stop() {
  UIAnimation::stop();
  // Left scheduled, the next play would set started again.
  cancelInvoke("play");
}

void UIAnimationPulse::update() {
  if (!started || pulseStartTime < 0) return;
  const float t = componentTime();
  if (t < pulseStartTime || t > pulseStartTime + speed) return;
  // Half a sine: with scale 0.1 and speed 1, v is 1 at the start and 1.1 after 0.5 seconds.
  float v = 1 + scale * std::sin((t - pulseStartTime) * 3.1415927f / speed);
  localScale = Vector3(scaleXY.x * v, scaleXY.y * v, startingScale.z);
  transform()->setLocalScale(localScale);
}
