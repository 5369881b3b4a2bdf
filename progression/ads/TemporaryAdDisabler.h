#pragma once
// The ad-free timer: a period without interstitials, sold for in-game currency and offered just
// before an interstitial would show (every so many of them). Its countdown is persistent, kept
// under "TemporaryAdDisable" in the owner's stored object.
#include <memory>

#include "economy/values/PrefsCommodityValueAmount.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "framework/data/PrefsValue.h"
#include "framework/time/Timer.h"
#include "ui/MessageBoxView.h"

class InterstialAdView;

class TemporaryAdDisabler : public SingletonBehaviour<TemporaryAdDisabler> {
  TW_CLASS(TemporaryAdDisabler, engine::Behaviour)
public:
  static constexpr const char* TemporaryAdDisableTimerIdKey = "TemporaryAdDisable";
  static constexpr float DEBUG_SECONDS = 30;
  static constexpr float DEBUG_BUILD_SECONDS = 600;

  // The stored object that links the timer.
  PrefsId prefsId;
  TimerTemplate disableTimerTemplate;
  std::shared_ptr<Timer> disableTimer;
  PrefsCommodityValueAmount disablePrice;
  MessageBoxView disableSuccessInfo;
  // The offer shown before an interstitial.
  engine::Ref<engine::GameObject> dialog;
  // Offer before every this many interstitials (0: only the first; -1: every one).
  PrefsValueInt showDialogInterval;
  bool debug = false;
  engine::Ref<InterstialAdView> queuedView;
  int showCount = 0;

  void start() override;

  bool isDisabled() const;
  Timer* _disableTimer() const { return disableTimer.get(); }
  // False while a period runs or when the price cannot be paid (its dialogs open).
  bool purchaseDisableTime();
  void showDialogIfNeeded(InterstialAdView* view);
  void viewQueuedAdd();
  void disableEnded(Timer::Result result, Timer* timer, int times) {}

  // The seconds a new period lasts, after the debug switches.
  float periodSeconds() const;
};
