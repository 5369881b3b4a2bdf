#pragma once
// The inverse of a cooldown gate: access while its timer runs. Nothing starts the timer on its
// own; the player pays to start it (an extension), or the game calls startTiming.
#include <memory>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/TimerDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsId.h"
#include "framework/time/Timer.h"
#include "framework/time/Timers.h"
#include "progression/ads/VideoAdManager.h"
#include "ui/MessageBoxView.h"
#include "ui/ValueFormatter.h"

class TimedAccessLimited : public engine::Behaviour {
  TW_CLASS(TimedAccessLimited, engine::Behaviour)
public:
  static constexpr const char* timerIdKey = "TimedAccessLimited";

  // The stored object that links the gate's timer ("TimedAccessLimited_TimerID").
  PrefsId prefsId;
  TimerTemplate accessTimerTemplate;
  std::shared_ptr<Timer> accessTimer;
  engine::Ref<TimerDisplay> timerDisplay;
  GameplayStatLimitter lockedLimit;
  engine::Ref<ValueFormatter> formatter;
  bool debugTimer = false;
  CurrencyValue extendPrice;
  std::string extendAnalyticsId;
  MessageBoxView extendMessage, extendCompleteMessage;
  std::string extendSinkPlacementId = "extendtimedlimiter";

  void start() override;

  bool hasAccess();
  // The usage limiter's answer alone.
  bool isLocked();
  // Creates the timer from the template when none runs and none is stored.
  void startTiming();
  bool canBeExtend();
  void askForExtend();
  void startExtend();
  void completeExtend();
  // A watched video pays for the extension.
  void viewComplete(VideoAdManager::ViewResult result) {
    if (result == VideoAdManager::ViewResult::FINISHED) completeExtend();
  }
  void prepareForExtend() {}
  void timerReady(Timer::Result result, Timer* timer, int times);
  // A timer is held, started and not ended.
  bool isRunning() const;
  Timer* _accessTimer() const { return accessTimer.get(); }

private:
  void claimTimer();
  Timers::Callback listener();
};
