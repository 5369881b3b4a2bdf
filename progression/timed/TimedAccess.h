#pragma once
// A cooldown gate over one persistent timer: access while no cooldown runs and nothing locks
// it (an inactive object, a usage limiter, an empty sweepstake); the users start the cooldown
// after the gated feature was used. The player may pay to shorten a running cooldown, and the
// gate installs local notifications for the moment access returns.
#include <memory>
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "economy/displays/SpeedUpProvider.h"
#include "economy/displays/TimerDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "framework/core/NotificationContent.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsId.h"
#include "framework/time/Timer.h"
#include "framework/time/Timers.h"
#include "ui/NotificationDelivery.h"
#include "progression/ads/VideoAdManager.h"
#include "ui/MessageBoxView.h"
#include "ui/ValueFormatter.h"

class Inventory;
class Sweepstake;

class TimedAccess : public engine::Behaviour, public SpeedUpProvider, public ExternalNotificationsProvider {
  TW_CLASS(TimedAccess, engine::Behaviour)
public:
  static constexpr const char* timerIdKey = "TimedAccess";

  // The stored object that links the gate's timer ("TimedAccess_TimerID").
  PrefsId prefsId;
  TimerTemplate accessTimerTemplate;
  std::shared_ptr<Timer> accessTimer;
  engine::Ref<TimerDisplay> timerDisplay;
  GameplayStatLimitter lockedLimit;
  engine::Ref<Sweepstake> lockIfSweepstakeEmpty;
  std::vector<std::shared_ptr<NotificationContent>> informAccessNotifys;
  std::shared_ptr<NotificationContent> alternativeInformAccessNotify;
  engine::Ref<Inventory> alternativeInformAccessNotifyInventory;
  std::string alternativeInformAccessNotifyItemId;
  bool sendNotifiesAlsoIfTimerIsNotStarted = false;
  bool autoStart = false;
  CurrencyValue speedupPrice;
  std::string speedupAnalyticsId;
  MessageBoxView speedUpMessage, speedUpCompleteMessage, cannotSpeedUpMessage;
  engine::Ref<ValueFormatter> formatter;
  std::string speedupSinkPlacementId = "speeduptimedaccess";
  // Rewarded-video placement of a free speed-up; empty: none.
  std::string speedupVideoPlacementId;
  bool debugTimer = false;

  void start() override;

  bool hasAccess();
  bool isLocked();
  void startTiming();
  void stopTiming();
  Timer* _accessTimer() const { return accessTimer.get(); }
  const TimerTemplate& _accessTimerTemplate() const { return accessTimerTemplate; }
  // A cooldown timer is held, started and not ended.
  bool isRunning() const;

  bool canBeSpeedup() override;
  void prepareForSpeedup() override {}
  void askForSpeedup();
  void startSpeedup();
  void completeSpeedup();
  // A watched video pays for one speed-up.
  void speedupWithVideo();
  void viewComplete(VideoAdManager::ViewResult result);
  void installExternalNotifications() override;
  int externalNotificationsOrder() const override { return 0; }
  void CheatSkipTimer();
  void timerReady(Timer::Result result, Timer* timer, int times);

private:
  // Looks the stored timer up and claims it; shows it when there is a display.
  void claimTimer();
  Timers::Callback listener();
  // Speeds the cooldown up and tells the player how it went; false when the timer refused.
  bool speedUpNow();

};
