/*
 * Hands each valid reminder to the notification delivery, turning its hours into seconds; without
 * a delivery instance, or while disabled, nothing is scheduled.
 */
#include "ui/ComeBackNotifications.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "ui/NotificationDelivery.h"

using namespace engine;

TW_REGISTER(ComeBackNotification) {
  r.field("content", &ComeBackNotification::content);
  r.field("hoursAfterInactivity", &ComeBackNotification::hoursAfterInactivity);
}

TW_REGISTER(ComeBackNotifications) {
  r.field("notifies", &ComeBackNotifications::notifies);
  r.method("installAll", &ComeBackNotifications::installAll);
}

void ComeBackNotifications::installAll() {
  if (!enabled() || !NotificationDelivery::hasInstance()) return;
  NotificationDelivery* delivery = NotificationDelivery::i();
  for (const ComeBackNotification& entry : notifies) {
    // A scene value: a reminder at no real time is left out rather than shown at once.
    const float hours = entry.hoursAfterInactivity;
    // Zero hours passes, and so does exactly 8760 (24 * 365). NaN needs the isfinite test, since
    // both comparisons are false for it. One bad entry is skipped and the rest are still
    // installed.
    if (!std::isfinite(hours) || hours < 0 || hours > 24.0f * 365) {
      Log::warning(cat("ComeBackNotifications: ", name(), " skips \"", entry.content.title, "\" after ", hours, " hours"));
      continue;
    }
    delivery->setUpExternalActivation(entry.content, hours * 60 * 60);
  }
}
