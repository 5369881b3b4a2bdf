#pragma once
// Device notifications while the app is in the background. It owns the player's permission
// state ("ACCEPTED_NOTIFICATIONS", "DECLINED_NOTIFICATIONS") and the permission question (a
// message box whose result the scene wires to userGavePermission), cancels every pending
// notification at launch and whenever the app comes back, and when the app goes to the
// background (or quits while in front) schedules the batch through the engine's local
// notification service, in this order: the timers' completion contents, the sources that
// registered (the energy), the come-back reminders, then for each active provider object its
// gate's notices and then its sale campaigns'. The providers sit above this layer, so they
// are reached through the ExternalNotificationsProvider interface their components implement.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class ComeBackNotifications;

// A component of a provider object that schedules its own notices in the batch.
class ExternalNotificationsProvider {
public:
  virtual ~ExternalNotificationsProvider() = default;
  virtual void installExternalNotifications() = 0;
  // On one object the lower order installs first (the gate 0, the sale campaigns 1).
  virtual int externalNotificationsOrder() const = 0;
};

class NotificationDelivery : public SingletonBehaviour<NotificationDelivery> {
  TW_CLASS(NotificationDelivery, engine::Behaviour)
public:
  static constexpr const char* ACCEPTED_KEY = "ACCEPTED_NOTIFICATIONS";
  static constexpr const char* DECLINED_KEY = "DECLINED_NOTIFICATIONS";
  // Below this Android SDK level titles and texts lose their emoji.
  static constexpr int EMOJI_SDK_LEVEL = 24;

  // Schedules one device notification after the whole seconds; nothing while disabled or not
  // ready; a failure of the device service is logged.
  void setUpExternalActivation(const NotificationContent& content, float seconds);
  // The batch, when ready and notifications are accepted (see above).
  void installExternalDeliveries();
  // A source of device notifications outside the providers, called in the batch after the
  // timers; the handle (above 0) removes it.
  int addExternalDeliveryProvider(std::function<void()> provider);
  void removeExternalDeliveryProvider(int handle);
  // Cancels every pending device notification, when ready.
  void clearExternalDeliveries();
  // Becomes ready (with permission, when that is required) and cancels what is pending.
  void initSystems();
  bool hasAcceptedNotifications();
  bool hasAcceptedNativeNotifications() const { return true; }
  bool isGoingToAskForPermission();
  // Opens the permission question when isGoingToAskForPermission holds.
  void askForPermission();
  // Opens it whatever the number of declines, unless notifications are accepted.
  void askForPermissionIfNotAccepted();
  // The question's result: OK accepts (and reports the device's acceptance 2 s later),
  // anything else counts one decline.
  void userGavePermission(MessageBox::Result result);
  // Raises "NotificationsNativeStatus" with the device's acceptance.
  void logNativeStatusToAnalytics();
  void dontAskAgainForPermission();
  void userToggleNotificationSetting(bool on);
  // Shows the content at once as an in-game banner.
  void activateInGameNow(std::shared_ptr<NotificationContent> content);
  // The text without emoji below EMOJI_SDK_LEVEL, else unchanged.
  std::string filterContent(std::string_view text) const;

  void awake() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

  bool initAtAwake = true;              // become ready at creation
  bool initOnlyWithPermission = true;   // ready only once notifications are accepted
  bool nativeAcceptanceOverrides = true;  // the device's acceptance counts as the player's
  engine::Ref<ComeBackNotifications> comeBack;  // the come-back reminders
  std::vector<engine::Ref<engine::GameObject>> providers;  // objects with a gate or sale campaigns
  MessageBoxView askForNotifyPermission;  // the permission question
  bool activeWithAndroid = true;        // schedule device notifications at all
  bool askPermissionWithAndroid = true;  // ask the player for permission
  int askAgainTimes = 2;                // declines that end the asking
  bool debug = false;                   // log each scheduling and clearing
  bool paused = false;                  // the app is in the background
  bool ready = false;                   // scheduling allowed
  int androidSDKLevel = 0;              // read at creation

private:
  void openQuestion();

  std::vector<std::pair<int, std::function<void()>>> _sources;
  int _lastSource = 0;
};
