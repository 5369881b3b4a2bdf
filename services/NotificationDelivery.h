#pragma once
// Device notifications while the app is in the background. What it does now: it owns the
// player's permission state ("ACCEPTED_NOTIFICATIONS", "DECLINED_NOTIFICATIONS"), cancels every
// pending notification at launch and whenever the app comes back, and when the app goes to the
// background (or quits while in front) schedules the batch through the engine's local
// notification service. The batch holds the timers' completion contents, then whatever the
// providers added by their owners schedule, in the order they registered (the energy, then the
// sale campaigns; come-back reminders and timed gates join when they register): this layer may
// not call those owners, so they hand it their callbacks. The permission question goes to the
// device's own prompt until the message boxes exist.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/NotificationContent.h"

class NotificationDelivery : public SingletonBehaviour<NotificationDelivery> {
  TW_CLASS(NotificationDelivery, engine::Behaviour)
public:
  static constexpr const char* ACCEPTED_KEY = "ACCEPTED_NOTIFICATIONS";
  static constexpr const char* DECLINED_KEY = "DECLINED_NOTIFICATIONS";

  // Schedules one device notification after the whole seconds; nothing while disabled or not
  // ready; a failure of the device service is logged.
  void setUpExternalActivation(const NotificationContent& content, float seconds);
  // The batch, when ready and notifications are accepted: the timers', then each provider's.
  void installExternalDeliveries();
  // A provider of device notifications, called in the batch; the handle (above 0) removes it.
  int addExternalDeliveryProvider(std::function<void()> provider);
  void removeExternalDeliveryProvider(int handle);
  // Cancels every pending device notification, when ready.
  void clearExternalDeliveries();
  // Becomes ready (with permission, when that is required) and cancels what is pending.
  void initSystems();
  bool hasAcceptedNotifications();
  bool hasAcceptedNativeNotifications() const { return true; }
  bool isGoingToAskForPermission();
  void askForPermission();
  void askForPermissionIfNotAccepted();
  // A message-box result: 0 (OK) accepts (and reports the device's acceptance 2 s later),
  // anything else counts one decline.
  void userGavePermission(int result);
  // Raises "NotificationsNativeStatus" with the device's acceptance.
  void logNativeStatusToAnalytics();
  void dontAskAgainForPermission();
  void userToggleNotificationSetting(bool on);
  // Shows the content at once as an in-game banner.
  void activateInGameNow(std::shared_ptr<NotificationContent> content);

  void awake() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

  bool initAtAwake = true;              // become ready at creation
  bool initOnlyWithPermission = true;   // ready only once notifications are accepted
  bool nativeAcceptanceOverrides = true;  // the device's acceptance counts as the player's
  bool activeWithAndroid = true;        // schedule device notifications at all
  bool askPermissionWithAndroid = true;  // ask the player for permission
  int askAgainTimes = 2;                // declines that end the asking
  bool debug = false;                   // log each scheduling and clearing
  bool paused = false;                  // the app is in the background
  bool ready = false;                   // scheduling allowed

private:
  void requestPermission();

  std::vector<std::pair<int, std::function<void()>>> _providers;
  int _lastProvider = 0;
};
