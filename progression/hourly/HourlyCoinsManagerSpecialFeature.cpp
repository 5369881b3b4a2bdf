/*
 * Runs a bonus window whose opening depends on a timed gate. start repairs unusable durations,
 * shouldStartSpecialFeature opens the window and records the real time, and
 * endSpecialFeatureIfNeeded closes it and restarts the gate's timing. The maximum time is only
 * reported by hasReachedMaxTime; passing it closes nothing.
 */
#include "progression/hourly/HourlyCoinsManagerSpecialFeature.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "progression/timed/TimedAccess.h"
#include "ui/NotificationDelivery.h"
#include "ui/InGameNotificator.h"

TW_REGISTER(HourlyCoinsManagerSpecialFeature) {
  r.field("access", &HourlyCoinsManagerSpecialFeature::access);
  r.field("minimumActiveTime", &HourlyCoinsManagerSpecialFeature::minimumActiveTime);
  r.field("maximumActiveTime", &HourlyCoinsManagerSpecialFeature::maximumActiveTime);
  r.field("disabled", &HourlyCoinsManagerSpecialFeature::disabled);
  r.field("featureStartedGameNotification", &HourlyCoinsManagerSpecialFeature::featureStartedGameNotification);
  r.field("startTime", &HourlyCoinsManagerSpecialFeature::startTime).notScene();
  r.field("started", &HourlyCoinsManagerSpecialFeature::started).notScene();
  r.method("endSpecialFeatureIfNeeded", &HourlyCoinsManagerSpecialFeature::endSpecialFeatureIfNeeded);
}

// Negative values are finite and pass both tests, so a minimum of -1 keeps its meaning of no
// minimum.
void HourlyCoinsManagerSpecialFeature::start() {
  // A time that is no number, or endless, would keep the window open, or shut it, for good.
  if (!std::isfinite(minimumActiveTime)) {
    engine::Log::error(engine::cat("HourlyCoinsManagerSpecialFeature: ", name(), " has no minimum time; it is 15 s"));
    minimumActiveTime = 15;
  }
  // Every comparison with NaN is false, so with such a maximum hasReachedMaxTime would not turn
  // true for an open window.
  if (!std::isfinite(maximumActiveTime)) {
    engine::Log::error(engine::cat("HourlyCoinsManagerSpecialFeature: ", name(), " has no maximum time; it is 30 s"));
    maximumActiveTime = 30;
  }
}

bool HourlyCoinsManagerSpecialFeature::shouldStartSpecialFeature() {
  TimedAccess* gate = access.get();
  // The gate is asked before the open flag, so even an open window is answered with false while
  // the gate denies access.
  if (disabled || !gate || !gate->hasAccess()) return false;
  // Later calls leave startTime alone; otherwise each one would restart the minimum and maximum
  // times.
  if (started) return true;
  startTime = engine::Time::realtimeSinceStartup();
  started = true;
  if (featureStartedGameNotification)
    if (InGameNotificator* banners = InGameNotificator::i()) banners->show(featureStartedGameNotification);
  return true;
}

bool HourlyCoinsManagerSpecialFeature::hasReachedMaxTime() const {
  // A window that is not open counts as over, so true does not prove that one ever ran.
  if (disabled || !started) return true;
  return engine::Time::realtimeSinceStartup() - startTime > maximumActiveTime;
}

void HourlyCoinsManagerSpecialFeature::endSpecialFeatureIfNeeded() {
  if (disabled || !started) return;
  // Opened at 200 s with a minimum of 15, the window is kept at 215 s and closed at 216 s.
  if (minimumActiveTime >= 0 && engine::Time::realtimeSinceStartup() - startTime <= minimumActiveTime) return;
  // The timing starts at the closing, so the time the window was open does not count towards the
  // cooldown.
  if (TimedAccess* gate = access.get()) gate->startTiming();
  if (NotificationDelivery* delivery = NotificationDelivery::i()) delivery->askForPermission();
  started = false;
}
