#pragma once
// Grants a reward when an action completes (a video watched, a page viewed, an action reported
// from outside), now or after a delay, multiplied, paced by a usage limiter and optionally
// locked for good afterwards. The lock is the stored preference "REWARDED_ACTION_LOCK_" + id.
// A completion is refused while the action is locked or its reward is still on its way, so
// repeated taps pay once.
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/values/AutoCommodityValue.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/data/GameplayStatLimitter.h"
#include "ui/MessageBoxView.h"

class RewardedAction : public engine::Behaviour {
  TW_CLASS(RewardedAction, engine::Behaviour)
public:
  static constexpr const char* lockPrefsKeyPrefix = "REWARDED_ACTION_LOCK_";

  std::string actionId;
  // Shown while the action is available; optional.
  engine::Ref<engine::GameObject> enableObjectIfReady;
  AutoCommodityValue reward;
  engine::Ref<CommodityValueDisplay> rewardDisplay;
  // Seconds of game time between completion and reward.
  float rewardDelay = 0;
  float rewardMultiplier = 1;
  MessageBoxView rewardInfoView;
  MessageBoxView actionFailedView;
  bool hideAfterAction = false;
  bool lockAfterAction = false;
  GameplayStatLimitter gameplayStatLimit;
  // Count a use when shown (else when rewarded).
  bool useLimitOnFirstShow = true;
  bool locked = false;
  // Least real time between two re-sizings of the reward on enable.
  float adjustOnEnableTimeLimit = 0;
  float lastAdjustOnEnable = -1;

  void onEnable() override;

  bool readLocked();
  bool isLocked() { return readLocked(); }
  // From scene events: completes unless locked.
  void externalActionComplete();
  void actionComplete();
  void actionFailed();
  void actionCompleteInternal();
  void actionFailedInternal();

  // The reward the next completion gives: ceil(amount x multiplier); `next` is for subclasses.
  virtual CommodityValue getFinalReward(bool next);
  // Last word on the reward box before it opens.
  virtual void beforeRewardInfoView(const CommodityValue& finalReward, const CommodityValue& nextReward) {}

  static void unlockAction(const std::string& actionId);
  static std::string lockKey(const std::string& actionId) { return lockPrefsKeyPrefix + actionId; }

  // A completion is waiting for its delayed reward.
  bool _rewardPending() const { return _pending; }

protected:
  // The scene's numbers, checked: a multiplier, delay or limit that is no finite number falls
  // back to its default.
  float multiplier() const;
  float delay() const;

private:
  bool _pending = false;
};

// The web-page form: opens its page, then completes.
class RewardedActionViewWebPage : public RewardedAction {
  TW_CLASS(RewardedActionViewWebPage, RewardedAction)
public:
  // The page's address.
  std::string webLink;

  void viewPage();
};

// Raises its event so that the scene's extra listeners refresh.
class RewardedActions : public engine::Behaviour {
  TW_CLASS(RewardedActions, engine::Behaviour)
public:
  engine::Event<> updateExtras;

  void updateActions() { updateExtras.invoke(); }
};
