/*
 * Walks the listed gates in order and asks for the notification permission at the first one that
 * qualifies, so a call asks at most once. Enabling the object triggers it when askOnEnable is set;
 * otherwise askNow has to be called.
 */
#include "progression/notifications/AskNotificationPermission.h"

#include "engine/reflect/Registry.h"
#include "progression/timed/TimedAccess.h"
#include "ui/NotificationDelivery.h"

using namespace engine;

TW_REGISTER(AskNotificationPermission) {
  r.field("whenAnyOfTheseIsActive", &AskNotificationPermission::whenAnyOfTheseIsActive);
  r.field("askOnEnable", &AskNotificationPermission::askOnEnable);
  r.field("askIOnlyIfTimerRunning", &AskNotificationPermission::askIOnlyIfTimerRunning);
  r.method("askNow", &AskNotificationPermission::askNow);
}

void AskNotificationPermission::onEnable() {
  if (askOnEnable) askNow();
}

void AskNotificationPermission::askNow() {
  for (const Ref<TimedAccess>& ref : whenAnyOfTheseIsActive) {
    TimedAccess* gate = ref.get();
    if (!gate || gate->isLocked()) continue;
    // With the flag set, an unlocked gate counts only while it gives no access; with it clear, an
    // unlocked gate is enough, open or cooling down.
    if (!gate->hasAccess() || !askIOnlyIfTimerRunning) {
      if (NotificationDelivery::hasInstance()) NotificationDelivery::i()->askForPermission();
      return;
    }
  }
}
