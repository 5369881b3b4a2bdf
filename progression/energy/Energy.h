#pragma once
// The energy that every run costs: a currency that grows back on a persistent repeating
// countdown (also while the app is closed), and that can run on infinite lives for a while,
// during which every payment succeeds without spending anything.
#include <memory>
#include <optional>

#include "economy/SingletonCurrency.h"
#include "framework/data/PrefsValue.h"
#include "framework/time/Timer.h"
#include "framework/core/NotificationContent.h"

class Timers;

class Energy : public SingletonCurrency<Energy> {
  TW_CLASS(Energy, Currency)
public:
  // Timer keys under which the two countdowns are linked in the stored object.
  static constexpr const char* RechargeTimerIdKey = "Energy";
  static constexpr const char* InfiniteLivesTimerIdKey = "InfiniteLives";
  // The recharge period while debugTimers is set.
  static constexpr float DEBUG_RECHARGE_SECONDS = 15;

  // What remote tuning may set: a maximum of 1 to maxTunedAmount (whole), a recharge period of
  // minTunedRechargeSeconds to maxTunedRechargeSeconds; other values leave the scene's.
  static constexpr float maxTunedAmount = 99;
  static constexpr float minTunedRechargeSeconds = 10;
  static constexpr float maxTunedRechargeSeconds = 24 * 3600;

  // Remotely tunable maximum; replaces maxAmount at start and at every recharge when set.
  PrefsValueFloat dynamicMaxAmount;
  // Template of the recharge countdown; meant to be REPEATED.
  TimerTemplate rechargeTimerTemplate;
  // The persistent recharge countdown, found or created at start.
  std::shared_ptr<Timer> rechargeTimer;
  // Remotely tunable recharge period in seconds.
  PrefsValueFloat dynamicRechargeTime;
  // Energy gained per elapsed recharge period.
  PrefsValueInt rechargeAmount;
  // Template of the infinite-lives countdown.
  TimerTemplate infiniteTimerTemplate;
  // The infinite-lives countdown; null when none exists.
  std::shared_ptr<Timer> infiniteTimer;
  // Schedule the energy-full device notification when the app leaves the foreground.
  bool sendEnergyFullNotification = false;
  // Content of that notification.
  std::shared_ptr<NotificationContent> energyFullNotification;
  // Developer switch: the recharge period becomes 15 seconds.
  bool debugTimers = false;

  void start() override;
  void onDestroy() override;

  // The tuned maximum and recharge period when set and within range.
  std::optional<float> tunedMaxAmount() const;
  std::optional<float> tunedRechargeTime() const;

  // Free while infinite lives run; otherwise the commodity's test.
  bool canBeDec(float amount, bool triggerDialogs, Action callAfterPurchase = {}) override;
  // Free while infinite lives run; otherwise the currency's payment.
  bool dec(float amount, bool triggerDialogs, const std::string& placement = {}, Action callAfterPurchase = {}) override;

  // Pays one energy with dialogs, then refreshes the displays.
  bool useOne();
  // Starts infinite lives for the seconds, or lengthens the running ones.
  void addInfiniteEnergyTime(float seconds);
  // Schedules the energy-full notification when energy is not full and the switch is set.
  void installExternalNotifications();
  // Registers an energy display with the currency's displays.
  void setDisplay(CurrencyCounter* display) { addDisplay(display); }

  void rechargeTimerComplete(Timer::Result result, Timer* timer, int times);
  void infiniteTimerComplete(Timer::Result result, Timer* timer, int times);

  // The infinite-lives countdown exists and runs.
  bool HasInfiniteLives() const;
  // Seconds until full, counting whole periods only (the running period is not subtracted).
  float timeLeftForFullEnergy() const;
  // Seconds left on the recharge countdown.
  float timeLeftForNextEnergy() const;
  // Seconds left on the infinite-lives countdown; 0 without one.
  float infiniteTimeLeft() const;
  Timer* _rechargeTimer() const { return rechargeTimer.get(); }
  Timer* _infiniteTimer() const { return infiniteTimer.get(); }

private:
  Timers* timers() const;

  int _notificationProvider = 0;  // our place in the notification delivery's batch
};
