/*
 * Keeps a timed window in two fields, a start time and an open flag, both measured against real
 * time since start-up. shouldStartSpecialFeature sets them, hasReachedMaxTime only reads them, and
 * endSpecialFeatureIfNeeded clears the flag, so nothing closes the window by itself when its time
 * runs out.
 */
#include "progression/hooks/HourlyCoinsHook.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "services/NotificationDelivery.h"
#include "ui/InGameNotificator.h"

TW_REGISTER(HourlyCoinsManagerSpecialFeature) {
  r.field("minimumActiveTime", &HourlyCoinsManagerSpecialFeature::minimumActiveTime);
  r.field("maximumActiveTime", &HourlyCoinsManagerSpecialFeature::maximumActiveTime);
  r.field("disabled", &HourlyCoinsManagerSpecialFeature::disabled);
  r.field("startTime", &HourlyCoinsManagerSpecialFeature::startTime).notScene();
  r.field("started", &HourlyCoinsManagerSpecialFeature::started).notScene();
  r.method("endSpecialFeatureIfNeeded", &HourlyCoinsManagerSpecialFeature::endSpecialFeatureIfNeeded);
}

bool HourlyCoinsManagerSpecialFeature::shouldStartSpecialFeature() {
  if (disabled) return false;
  // An open window keeps its first start time, so repeated calls neither prolong it nor show the
  // banner again.
  if (started) return true;
  startTime = engine::Time::realtimeSinceStartup();
  started = true;
  if (featureStartedGameNotification)
    if (InGameNotificator* banners = InGameNotificator::i()) banners->show(featureStartedGameNotification);
  return true;
}

bool HourlyCoinsManagerSpecialFeature::hasReachedMaxTime() const {
  if (disabled || !started) return true;
  return engine::Time::realtimeSinceStartup() - startTime > maximumActiveTime;
}

void HourlyCoinsManagerSpecialFeature::endSpecialFeatureIfNeeded() {
  if (disabled || !started) return;
  // With a minimum of 15, a window opened at 100 s stays open at 115 s and can close just after.
  if (minimumActiveTime >= 0 && engine::Time::realtimeSinceStartup() - startTime <= minimumActiveTime) return;
  if (NotificationDelivery* delivery = NotificationDelivery::i()) delivery->askForPermission();
  started = false;
}
