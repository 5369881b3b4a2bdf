/*
 * Drives a slowdown of the time scale through its start, hold and return. startSlowdown remembers
 * the current scale and either switches at once or starts a ramp, which fixedUpdate advances
 * through gradualTimeStep. stopSlowdown goes back the same way, by hand or by a delayed call. The
 * marker and the ending animation are cleared when the normal scale is reached, and listeners hear
 * of each stage.
 */
#include "gameplay/time/TimeManager.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using engine::Time;

TW_REGISTER(TimeManager) {
  r.field("slowdownMarker", &TimeManager::slowdownMarker);
  r.field("slowDownEndingAnimation", &TimeManager::slowDownEndingAnimation);
  r.field("slowDownGradualityTime", &TimeManager::slowDownGradualityTime);
  r.field("slowDownEndingPercentage", &TimeManager::slowDownEndingPercentage);
  r.field("debug", &TimeManager::debug);
  r.field("timeEventListener", &TimeManager::timeEventListener);
  // The cast picks the overload with one argument; the bare name would be ambiguous.
  r.method("startSlowdown", static_cast<void (TimeManager::*)(float)>(&TimeManager::startSlowdown));
  r.method("stopSlowdown", &TimeManager::stopSlowdown);
  r.method("stopSlowdownAfter", &TimeManager::stopSlowdownAfter);
  r.method("startSlowdownEnding", &TimeManager::startSlowdownEnding);
  r.method("hideMarker", &TimeManager::hideMarker);
}

void TimeManager::start() {
  if (engine::GameObject* marker = slowdownMarker.get()) marker->setActive(false);
}

void TimeManager::fixedUpdate() {
  if (gradual) gradualTimeStep();
}

void TimeManager::startSlowdown(float timeSpeed, float duration) {
  if (slowdown) return;
  engine::Log::info(engine::cat("TimeManager: slow motion at ", timeSpeed, " for ", duration, " s"));
  // Stored before the call below, because setupSlowdownEnding works out the animation's delay from
  // it.
  slowdownDuration = duration;
  startSlowdown(timeSpeed);
  invoke("stopSlowdown", duration);
}

void TimeManager::startSlowdown(float timeSpeed) {
  // A second start must be ignored, or the slowed scale would be saved as the one to return to.
  if (slowdown) return;
  originalTimeScale = Time::timeScale();
  if (slowDownGradualityTime != 0) {
    startGradual(timeSpeed);
  } else {
    Time::setTimeScale(timeSpeed);
    setupSlowdownEnding();
  }
  slowdown = true;
  if (engine::GameObject* marker = slowdownMarker.get()) marker->setActive(true);
  raise(TimeEventType::START);
}

void TimeManager::stopSlowdown() {
  if (!slowdown) return;
  // Drops a timed stop still pending, which could otherwise cut short a later slowdown.
  cancelInvoke("stopSlowdown");
  if (slowDownGradualityTime != 0) {
    // The marker stays visible during the ramp back; gradualTimeStep hides it on arrival.
    startGradual(originalTimeScale);
  } else {
    Time::setTimeScale(originalTimeScale);
    hideMarker();
  }
  raise(TimeEventType::END);
  slowdown = false;
}

void TimeManager::stopSlowdownAfter(float time) {
  if (!slowdown) return;
  cancelInvoke("stopSlowdown");
  invoke("stopSlowdown", time);
}

void TimeManager::setupSlowdownEnding() {
  UIAnimation* ending = slowDownEndingAnimation.get();
  if (!ending) return;
  ending->stop();
  cancelInvoke("startSlowdownEnding");
  // With a duration of 10 and a percentage of 0.3, the animation starts 7 seconds after this call.
  // On a ramped start the call comes when the ramp ends.
  invoke("startSlowdownEnding", (1 - slowDownEndingPercentage) * slowdownDuration);
}

void TimeManager::startSlowdownEnding() {
  if (UIAnimation* ending = slowDownEndingAnimation.get()) ending->play();
}

void TimeManager::startGradual(float target) {
  gradualTarget = target;
  // The change for one physics step. Going from 1 to 0.5 in 0.25 s with steps of 0.02 s gives
  // -0.04, so the target is passed on the 13th step, at 0.48.
  gradualStep = (target - Time::timeScale()) * Time::fixedDeltaTime() / slowDownGradualityTime;
  gradual = true;
  if (debug) engine::Log::info(engine::cat("Gradual Start: ", Time::timeScale(), " to ", target));
}

void TimeManager::gradualTimeStep() {
  float scale = Time::timeScale() + gradualStep;
  Time::setTimeScale(scale);
  if (debug) engine::Log::info(engine::cat("Gradual: ", scale));
  // A zero step (already at the target) is done at once rather than never.
  bool done = gradualStep < 0 ? scale <= gradualTarget : gradualStep > 0 ? scale >= gradualTarget : true;
  if (!done) return;
  // The last step can overshoot, so the scale is set to the exact target.
  Time::setTimeScale(gradualTarget);
  gradual = false;
  // Tells the ramp down from the ramp back. The exact comparison works because stopSlowdown passes
  // originalTimeScale itself as the target.
  if (gradualTarget != originalTimeScale) {
    setupSlowdownEnding();
    raise(TimeEventType::START_GRADUAL_ENDED);
  } else {
    hideMarker();
    raise(TimeEventType::END_GRADUAL_ENDED);
  }
  if (debug) engine::Log::info(engine::cat("Gradual Done: ", Time::timeScale()));
}

void TimeManager::hideMarker() {
  if (engine::GameObject* marker = slowdownMarker.get()) marker->setActive(false);
  if (UIAnimation* ending = slowDownEndingAnimation.get()) ending->stop();
  // Also cancels an ending animation that has not begun, so it cannot play after the slowdown.
  cancelInvoke("startSlowdownEnding");
}

void TimeManager::raise(TimeEventType type) { timeEventListener.invoke(type); }
