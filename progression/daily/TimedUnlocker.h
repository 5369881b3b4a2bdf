#pragma once
// The daily reward: a free item drawn from a selector, handed out when a timed gate's cooldown
// ends. The wait follows a table of days indexed by the rewards claimed so far (the last entry
// repeating). Only the claimed count and the claimable flag are stored: each launch draws the
// reward anew, while the gate's stored cooldown carries the wait over.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "progression/rewards/RandomContainerSelector.h"

class CommonContainer;
class TimedAccess;

class TimedUnlocker : public SingletonBehaviour<TimedUnlocker> {
  TW_CLASS(TimedUnlocker, engine::Behaviour)
public:
  // Raised with the reward it concerns.
  using TimedRewardEvent = engine::Event<std::shared_ptr<CommonContainer>>;

  static constexpr float REWARD_TIMER_CHECK_DELAY = 1.0f;
  static constexpr const char* CLAIM_ANALYTICS_ID = "TimedRewardUnlocked";

  // The gate whose cooldown is the wait; its first notification tells of the reward.
  engine::Ref<TimedAccess> timer;
  PrefsId prefsId;
  // Its containers are item containers: the texts read the item's data.
  RandomContainerSelector rewardSelector;
  // Days of waiting before the next reward, by rewards claimed so far; the last one repeats.
  std::vector<int> daysBetweenRewards{1};
  // The gate's first notification; {0} is the reward item's "title".
  std::string notificationTemplate = "You have received a free character! Claim {0} now!";
  TimedRewardEvent timedRewardChangedEvent;
  TimedRewardEvent rewardClaimedEvent;

  void awake() override;
  void start() override;
  void update() override;

  // Opens the reward when it may be claimed, then draws the next one and starts its wait.
  void ClaimReward();
  // Draws the next reward; with resetTimer the wait starts anew and the flag is cleared.
  void PickNextReward(bool resetTimer);
  // The wait is over: the reward becomes claimable (once).
  void CheckDayChange();
  void LoadDataFromJSON();
  void SaveDataToJSON();
  void UpdateNotificationMessage();

  const std::shared_ptr<CommonContainer>& Reward() const { return reward; }
  bool HasReward() const { return reward != nullptr; }
  bool RewardClaimable() const { return reward && currentAccess; }
  // Whole days from 1970-01-01 to today's local date.
  static int CurrentDay();
  // The days the wait after this many claimed rewards lasts.
  int daysForClaimed(int claimed) const;

  int _numRewardsClaimed() const { return numRewardsClaimed; }
  int _lastClaimDay() const { return lastClaimDay; }
  bool _currentAccess() const { return currentAccess; }

private:
  // Stops the gate's cooldown and starts the current wait.
  void restartWait();

  std::shared_ptr<CommonContainer> reward;
  int lastClaimDay = 0;
  int numRewardsClaimed = 0;
  bool currentAccess = false;
  double lastCheckTime = 0;
  bool _awake = true;            // between the wake and the start
  bool _restartPending = false;  // a new wait, started at the start
  engine::Random _draws{0};
};
