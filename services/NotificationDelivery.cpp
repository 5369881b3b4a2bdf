/*
 * Keeps the device's pending notifications in step with the app's state. initSystems sets ready,
 * which scheduling and cancelling both require; going to the background then cancels what is
 * pending and schedules a new batch from the timers and the registered providers, and coming back
 * cancels it. The permission answer lives in the preferences as an accepted flag and a decline
 * count, and an acceptance leads back into initSystems.
 */
#include "services/NotificationDelivery.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/LocalNotificationService.h"
#include "contracts/Banners.h"
#include "contracts/Installed.h"
#include "engine/services/Services.h"
#include "framework/time/Timers.h"
#include "services/Analytics.h"

using namespace engine;

void NotificationDelivery::awake() {
  // Called for its side effect: it may store the device's acceptance even when initAtAwake is off.
  hasAcceptedNotifications();
  if (initAtAwake) initSystems();
}

// Not a pure query: when the device's acceptance counts and the stored value is not 1, it writes
// 1, so later calls are answered from the preferences. With asking switched off the answer is true
// whatever is stored.
bool NotificationDelivery::hasAcceptedNotifications() {
  int stored = Prefs::getInt(ACCEPTED_KEY, 0);
  if (nativeAcceptanceOverrides && askPermissionWithAndroid && stored != 1 && hasAcceptedNativeNotifications()) {
    Prefs::setInt(ACCEPTED_KEY, 1);
    return true;
  }
  return !askPermissionWithAndroid || stored == 1;
}

void NotificationDelivery::initSystems() {
  if (ready) return;
  // Leaves ready false, so a later call can try again; userGavePermission makes that call once
  // acceptance is stored.
  if (initOnlyWithPermission && !hasAcceptedNotifications()) return;
  // Must come before the clearing, which returns at once while ready is false.
  ready = true;
  clearExternalDeliveries();
}

void NotificationDelivery::setUpExternalActivation(const NotificationContent& content, float seconds) {
  if (!enabled() || !ready) return;
  if (debug) Log::info(cat("NotificationDelivery: Setting up notification after ", seconds, "s : ", content.text));
  if (!activeWithAndroid) return;
  LocalNotificationService* service = Services::notifications();
  if (!service) {
    Log::warning(cat("NotificationDelivery: no notification service to schedule \"", content.title, "\""));
    return;
  }
  // Not a number, or beyond any int64: no time to show it at (and no defined conversion).
  if (!(std::abs(seconds) < 1e18f)) {
    Log::error(cat("NotificationDelivery: refused \"", content.title, "\" after ", seconds, " s"));
    return;
  }
  Notification n;
  // The fraction is cut off, not rounded: 90.7 seconds schedules at 90.
  n.delaySeconds = int64_t(seconds);
  n.title = content.title;
  n.message = content.text;
  n.multiLine = true;
  n.smallIcon = "notify_icon_small";
  n.largeIcon = "app_icon";
  n.colour = Color::white();
  // A returned 0 is treated as a failed scheduling.
  if (service->schedule(n) == 0) Log::error(cat("NotificationDelivery: could not schedule \"", content.title, "\""));
}

void NotificationDelivery::installExternalDeliveries() {
  if (!ready || !hasAcceptedNotifications()) return;
  if (Timers::hasInstance()) Timers::i()->installAllExternalNotifications();
  // By handle, found afresh: a provider may add or remove providers while it runs.
  std::vector<int> handles;
  for (const auto& p : _providers) handles.push_back(p.first);
  for (int handle : handles) {
    // A provider removed by an earlier one in this batch is no longer found and is skipped; one
    // added during the batch is not in the handle list and waits for the next batch.
    auto it = std::find_if(_providers.begin(), _providers.end(), [handle](const auto& p) { return p.first == handle; });
    if (it == _providers.end() || !it->second) continue;
    // Runs a copy, so a provider that removes itself does not destroy the function while it is
    // executing.
    std::function<void()> provider = it->second;
    provider();
  }
}

int NotificationDelivery::addExternalDeliveryProvider(std::function<void()> provider) {
  // The number is raised before use, so handles start at 1, and removal does not free one for
  // reuse.
  _providers.emplace_back(++_lastProvider, std::move(provider));
  return _lastProvider;
}

void NotificationDelivery::removeExternalDeliveryProvider(int handle) {
  std::erase_if(_providers, [handle](const auto& p) { return p.first == handle; });
}

void NotificationDelivery::clearExternalDeliveries() {
  if (!ready) return;
  if (LocalNotificationService* service = Services::notifications()) service->cancelAll();
  if (debug) Log::info("NotificationDelivery: Cleared notifications");
}

void NotificationDelivery::onApplicationPause(bool nowPaused) {
  if (nowPaused) {
    paused = true;
    // Cancelling first keeps the new batch from piling up on notifications that are still pending.
    clearExternalDeliveries();
    installExternalDeliveries();
  } else {
    clearExternalDeliveries();
    paused = false;
  }
}

void NotificationDelivery::onApplicationQuit() {
  // A quit from the background has its batch already, scheduled by the pause.
  if (paused) return;
  clearExternalDeliveries();
  installExternalDeliveries();
}

bool NotificationDelivery::isGoingToAskForPermission() {
  // Debug mode says yes even after an acceptance or enough declines, so the prompt can be
  // repeated.
  if (debug) return true;
  if (!askPermissionWithAndroid || hasAcceptedNotifications()) return false;
  // With askAgainTimes at 2, a decline count of 0 or 1 still allows asking and 2 ends it.
  return Prefs::getInt(DECLINED_KEY, 0) < askAgainTimes;
}

void NotificationDelivery::requestPermission() {
  LocalNotificationService* service = Services::notifications();
  if (!service) return;
  // The answer may arrive after this object is gone; the reference then gives null and the answer
  // is dropped.
  Ref<NotificationDelivery> self(this);
  service->requestPermission([self](bool accepted) {
    if (NotificationDelivery* d = self.get()) d->userGavePermission(accepted ? 0 : 1);
  });
}

void NotificationDelivery::askForPermission() {
  if (isGoingToAskForPermission()) requestPermission();
}

// Unlike askForPermission, this ignores the decline count and the debug switch.
void NotificationDelivery::askForPermissionIfNotAccepted() {
  if (askPermissionWithAndroid && !hasAcceptedNotifications()) requestPermission();
}

void NotificationDelivery::userGavePermission(int result) {
  if (result == 0) {
    // Stored before initSystems, which reads it when permission is required.
    Prefs::setInt(ACCEPTED_KEY, 1);
    initSystems();
    // The call goes by name, so renaming the method means changing this string too.
    invoke("logNativeStatusToAnalytics", 2.0f);
  } else {
    Prefs::setInt(DECLINED_KEY, Prefs::getInt(DECLINED_KEY, 0) + 1);
  }
}

void NotificationDelivery::logNativeStatusToAnalytics() {
  if (Analytics::hasInstance())
    Analytics::i()->customEvent("NotificationsNativeStatus", "Accepted", hasAcceptedNativeNotifications());
}

void NotificationDelivery::dontAskAgainForPermission() {
  // Adding the whole limit reaches it from any count of 0 or more: 1 earlier decline becomes 3,
  // and 3 < 2 fails.
  Prefs::setInt(DECLINED_KEY, Prefs::getInt(DECLINED_KEY, 0) + askAgainTimes);
}

void NotificationDelivery::userToggleNotificationSetting(bool on) {
  if (on) userGavePermission(0);
}

void NotificationDelivery::activateInGameNow(std::shared_ptr<NotificationContent> content) {
  contracts::Banners* ui = contracts::get<contracts::Banners>();
  // The warning covers both a missing banner contract and one that turns the content down.
  if (!ui || !ui->showBanner(std::move(content))) Log::warning("NotificationDelivery: no InGameNotificator to show a banner");
}

TW_REGISTER(NotificationDelivery) {
  r.field("initAtAwake", &NotificationDelivery::initAtAwake);
  r.field("initOnlyWithPermission", &NotificationDelivery::initOnlyWithPermission);
  r.field("nativeAcceptanceOverrides", &NotificationDelivery::nativeAcceptanceOverrides);
  r.field("activeWithAndroid", &NotificationDelivery::activeWithAndroid);
  r.field("askPermissionWithAndroid", &NotificationDelivery::askPermissionWithAndroid);
  r.field("askAgainTimes", &NotificationDelivery::askAgainTimes);
  r.field("debug", &NotificationDelivery::debug);
  r.method("installExternalDeliveries", &NotificationDelivery::installExternalDeliveries);
  r.method("clearExternalDeliveries", &NotificationDelivery::clearExternalDeliveries);
  r.method("askForPermission", &NotificationDelivery::askForPermission);
  r.method("userGavePermission", &NotificationDelivery::userGavePermission);
  r.method("dontAskAgainForPermission", &NotificationDelivery::dontAskAgainForPermission);
  r.method("userToggleNotificationSetting", &NotificationDelivery::userToggleNotificationSetting);
  r.method("logNativeStatusToAnalytics", &NotificationDelivery::logNativeStatusToAnalytics);
}
