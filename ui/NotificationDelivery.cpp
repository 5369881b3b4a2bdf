/*
 * Decides whether device notifications may be scheduled and rebuilds the whole batch each time the
 * app leaves the front. Two conditions gate it: `ready`, set once by initSystems, and the
 * acceptance kept in the preferences. Going to the background clears and then installs, coming
 * back clears, so pending notices do not pile up or outlive the absence. The providers called
 * during a batch are expected to come back through setUpExternalActivation, which filters the text
 * and hands it to the service.
 */
#include "ui/NotificationDelivery.h"

#include <algorithm>
#include <cmath>

#include "contracts/Banners.h"
#include "contracts/Installed.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/LocalNotificationService.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "framework/core/EmojiTools.h"
#include "framework/core/Version.h"
#include "framework/time/Timers.h"
#include "services/Analytics.h"
#include "ui/ComeBackNotifications.h"

using namespace engine;

void NotificationDelivery::awake() {
  // Called for its side effect: it may store the device's acceptance before anything else reads
  // it.
  hasAcceptedNotifications();
  if (initAtAwake) initSystems();
  if (SystemInfo* info = Services::systemInfo()) androidSDKLevel = info->androidSdkLevel();
}

bool NotificationDelivery::hasAcceptedNotifications() {
  int stored = Prefs::getInt(ACCEPTED_KEY, 0);
  // Once 1 is stored this branch is skipped, so the acceptance is written a single time and
  // outlasts a later change of nativeAcceptanceOverrides.
  if (nativeAcceptanceOverrides && askPermissionWithAndroid && stored != 1 && hasAcceptedNativeNotifications()) {
    Prefs::setInt(ACCEPTED_KEY, 1);
    return true;
  }
  return !askPermissionWithAndroid || stored == 1;
}

void NotificationDelivery::initSystems() {
  if (ready) return;
  // Leaves the object not ready; userGavePermission calls again after an acceptance.
  if (initOnlyWithPermission && !hasAcceptedNotifications()) return;
  // Set before the clearing, which does nothing while not ready.
  ready = true;
  clearExternalDeliveries();
}

std::string NotificationDelivery::filterContent(std::string_view text) const {
  // Level 23 loses emoji, 24 keeps them. Without a system info service the level stays 0, so they
  // are removed as well.
  if (androidSDKLevel < EMOJI_SDK_LEVEL) return EmojiTools::removeEmojis(text);
  return std::string(text);
}

void NotificationDelivery::setUpExternalActivation(const NotificationContent& content, float seconds) {
  if (!enabled() || !ready) return;
  if (debug) Log::info(cat("NotificationDelivery: Setting up notification after ", seconds, "s : ", content.text));
  // Checked after the debug log, so the batch can be followed in the log with device scheduling
  // switched off.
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
  // The fraction is cut off: 90.7 s becomes 90.
  n.delaySeconds = int64_t(seconds);
  n.title = filterContent(content.title);
  n.message = filterContent(content.text);
  n.multiLine = true;
  n.smallIcon = "notify_icon_small";
  n.largeIcon = "app_icon";
  n.colour = Color::white();
  // An id of 0 is taken as the service's failure.
  if (service->schedule(n) == 0) Log::error(cat("NotificationDelivery: could not schedule \"", content.title, "\""));
}

void NotificationDelivery::installExternalDeliveries() {
  // Both are tested because `ready` does not imply acceptance when initOnlyWithPermission is off.
  if (!ready || !hasAcceptedNotifications()) return;
  if (Timers::hasInstance()) Timers::i()->installAllExternalNotifications();
  // By handle, found afresh: a source may add or remove sources while it runs.
  std::vector<int> handles;
  for (const auto& p : _sources) handles.push_back(p.first);
  for (int handle : handles) {
    // A source removed by an earlier one is skipped; one added during the run waits for the next
    // batch, since its handle was not collected.
    auto it = std::find_if(_sources.begin(), _sources.end(), [handle](const auto& p) { return p.first == handle; });
    if (it == _sources.end() || !it->second) continue;
    // Runs a copy: a source that removes itself would otherwise destroy the function while it
    // executes.
    std::function<void()> source = it->second;
    source();
  }
  if (ComeBackNotifications* reminders = comeBack.get()) reminders->installAll();
  // Copied: an installing component may change the scene's list.
  const std::vector<Ref<GameObject>> objects = providers;
  for (const Ref<GameObject>& ref : objects) {
    GameObject* object = ref.get();
    if (!object || !object->activeSelf()) continue;
    std::vector<ExternalNotificationsProvider*> parts = object->getComponents<ExternalNotificationsProvider>();
    // Stable, so components with equal order keep the sequence in which the object returned them.
    std::stable_sort(parts.begin(), parts.end(), [](auto* a, auto* b) {
      return a->externalNotificationsOrder() < b->externalNotificationsOrder();
    });
    for (ExternalNotificationsProvider* part : parts) part->installExternalNotifications();
  }
}

int NotificationDelivery::addExternalDeliveryProvider(std::function<void()> provider) {
  // Handles start at 1 and only grow, so removing an old handle cannot hit a newer source.
  _sources.emplace_back(++_lastSource, std::move(provider));
  return _lastSource;
}

void NotificationDelivery::removeExternalDeliveryProvider(int handle) {
  std::erase_if(_sources, [handle](const auto& p) { return p.first == handle; });
}

void NotificationDelivery::clearExternalDeliveries() {
  if (!ready) return;
  if (LocalNotificationService* service = Services::notifications()) service->cancelAll();
  if (debug) Log::info("NotificationDelivery: Cleared notifications");
}

void NotificationDelivery::onApplicationPause(bool nowPaused) {
  if (nowPaused) {
    paused = true;
    // Clearing first keeps a repeated pause from scheduling the same notices twice.
    clearExternalDeliveries();
    installExternalDeliveries();
  } else {
    clearExternalDeliveries();
    paused = false;
  }
}

void NotificationDelivery::onApplicationQuit() {
  // The pause has already scheduled the batch; in front, nothing is scheduled yet and the quit has
  // to do it.
  if (paused) return;
  clearExternalDeliveries();
  installExternalDeliveries();
}

bool NotificationDelivery::isGoingToAskForPermission() {
  // Asking every time is a developer's switch: a player's build asks by the rules.
  if (debug && Version::debugToolsAllowed()) return true;
  if (!askPermissionWithAndroid || hasAcceptedNotifications()) return false;
  // With askAgainTimes at 2 the question comes at 0 and 1 declines and stops at 2.
  return Prefs::getInt(DECLINED_KEY, 0) < askAgainTimes;
}

void NotificationDelivery::openQuestion() {
  if (!askForNotifyPermission.open()) Log::warning("NotificationDelivery: no message box for the permission question");
}

void NotificationDelivery::askForPermission() {
  if (isGoingToAskForPermission()) openQuestion();
}

void NotificationDelivery::askForPermissionIfNotAccepted() {
  if (askPermissionWithAndroid && !hasAcceptedNotifications()) openQuestion();
}

void NotificationDelivery::userGavePermission(MessageBox::Result result) {
  if (result == MessageBox::Result::OK) {
    // Stored before initSystems, which checks the acceptance and would otherwise return without
    // becoming ready.
    Prefs::setInt(ACCEPTED_KEY, 1);
    initSystems();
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
  // Adding the full limit ends the asking whatever the count was: 1 decline becomes 3, not below
  // 2.
  Prefs::setInt(DECLINED_KEY, Prefs::getInt(DECLINED_KEY, 0) + askAgainTimes);
}

void NotificationDelivery::userToggleNotificationSetting(bool on) {
  // Switching on takes the same path as an OK answer, including the delayed report.
  if (on) userGavePermission(MessageBox::Result::OK);
}

void NotificationDelivery::activateInGameNow(std::shared_ptr<NotificationContent> content) {
  contracts::Banners* ui = contracts::get<contracts::Banners>();
  // A missing banner contract and a refused banner end in the same warning; the content is moved
  // away and not retried.
  if (!ui || !ui->showBanner(std::move(content))) Log::warning("NotificationDelivery: no InGameNotificator to show a banner");
}

TW_REGISTER(NotificationDelivery) {
  r.field("initAtAwake", &NotificationDelivery::initAtAwake);
  r.field("initOnlyWithPermission", &NotificationDelivery::initOnlyWithPermission);
  r.field("nativeAcceptanceOverrides", &NotificationDelivery::nativeAcceptanceOverrides);
  r.field("comeBack", &NotificationDelivery::comeBack);
  r.field("providers", &NotificationDelivery::providers);
  r.field("askForNotifyPermission", &NotificationDelivery::askForNotifyPermission);
  r.field("activeWithAndroid", &NotificationDelivery::activeWithAndroid);
  r.field("askPermissionWithAndroid", &NotificationDelivery::askPermissionWithAndroid);
  r.field("askAgainTimes", &NotificationDelivery::askAgainTimes);
  r.field("debug", &NotificationDelivery::debug);
  r.method("installExternalDeliveries", &NotificationDelivery::installExternalDeliveries);
  r.method("clearExternalDeliveries", &NotificationDelivery::clearExternalDeliveries);
  r.method("askForPermission", &NotificationDelivery::askForPermission);
  r.method("askForPermissionIfNotAccepted", &NotificationDelivery::askForPermissionIfNotAccepted);
  r.method("userGavePermission", &NotificationDelivery::userGavePermission);
  r.method("dontAskAgainForPermission", &NotificationDelivery::dontAskAgainForPermission);
  r.method("userToggleNotificationSetting", &NotificationDelivery::userToggleNotificationSetting);
  r.method("logNativeStatusToAnalytics", &NotificationDelivery::logNativeStatusToAnalytics);
}
