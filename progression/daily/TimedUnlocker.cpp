#include "progression/daily/TimedUnlocker.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "economy/containers/ItemContainer.h"
#include "economy/items/Item.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONComponent.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"

using namespace engine;

TW_REGISTER(TimedUnlocker) {
  r.field("timer", &TimedUnlocker::timer);
  r.field("prefsId", &TimedUnlocker::prefsId);
  r.field("rewardSelector", &TimedUnlocker::rewardSelector);
  r.field("daysBetweenRewards", &TimedUnlocker::daysBetweenRewards);
  r.field("notificationTemplate", &TimedUnlocker::notificationTemplate);
  r.field("timedRewardChangedEvent", &TimedUnlocker::timedRewardChangedEvent);
  r.field("rewardClaimedEvent", &TimedUnlocker::rewardClaimedEvent);
  r.method("ClaimReward", &TimedUnlocker::ClaimReward);
  r.method("CheckDayChange", &TimedUnlocker::CheckDayChange);
  r.method("UpdateNotificationMessage", &TimedUnlocker::UpdateNotificationMessage);
}

namespace {
constexpr double DAY = 86400;

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int daysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int(doe) - 719468;
}

}  // namespace

void TimedUnlocker::awake() {
  // The draw at each launch keeps off the shared numbers (the arcade's, the prizes').
  if (!rewardSelector.uniformValue) {
    _draws = Random::branchedFromGlobal(0x9E3779B97F4A7C15ull);
    rewardSelector.uniformValue = [this] { return _draws.value(); };
  }
  // Read before the gate's start claims its timer, so the claimed timer takes the day-based wait.
  LoadDataFromJSON();
  UpdateNotificationMessage();
}

void TimedUnlocker::start() {
  // The wakes' saves and the starts' are two transactions: the new wait joins the starts', the
  // gate having claimed its stored timer by now.
  _awake = false;
  if (_restartPending) restartWait();
}

void TimedUnlocker::restartWait() {
  _restartPending = false;
  TimedAccess* gate = timer.get();
  if (!gate) return;
  // A gate that has not claimed its stored timer yet claims it first, so the stop finds it.
  if (!gate->_accessTimer()) gate->startTiming();
  gate->stopTiming();
  gate->startTiming();
}

void TimedUnlocker::update() {
  const double now = Time::unscaledTime();
  if (now - lastCheckTime <= REWARD_TIMER_CHECK_DELAY) return;
  lastCheckTime = now;
  CheckDayChange();
}

int TimedUnlocker::CurrentDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(Time::now());
  std::tm local{};
  localtime_r(&now, &local);
  return daysFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
}

int TimedUnlocker::daysForClaimed(int claimed) const {
  if (daysBetweenRewards.empty()) return 1;
  const size_t index = std::min(size_t(std::max(claimed, 0)), daysBetweenRewards.size() - 1);
  return std::max(daysBetweenRewards[index], 0);
}

void TimedUnlocker::LoadDataFromJSON() {
  if (daysBetweenRewards.empty()) {
    Log::error(cat("TimedUnlocker: ", name(), " has no daysBetweenRewards; every reward waits a day"));
    daysBetweenRewards = {1};
  }
  for (int& days : daysBetweenRewards)
    if (days < 0) {
      Log::error(cat("TimedUnlocker: ", name(), " has a wait of ", days, " days; it waits none"));
      days = 0;
    }
  JSONNode stored = prefsId._targetBundle() ? prefsId.getJSONObject() : JSONNode();
  JSONNode day = stored.isObject() ? stored.get("lastClaimDay") : JSONNode();
  JSONNode claimed = stored.isObject() ? stored.get("numRewardsClaimed") : JSONNode();
  JSONNode access = stored.isObject() ? stored.get("currentAccess") : JSONNode();
  if (day.isInteger() && claimed.isInteger() && claimed.intValue() >= 0 && claimed.intValue() < (1 << 30) &&
      access.isBool()) {
    lastClaimDay = int(day.intValue());
    numRewardsClaimed = int(claimed.intValue());
    currentAccess = access.boolValue();
    PickNextReward(false);
    return;
  }
  // Nothing (or nothing sound) stored: the first launch.
  if (stored.isObject() && stored.size() > 0)
    Log::warning(cat("TimedUnlocker: ", prefsId.toString(), " holds no readable daily reward; it starts afresh"));
  numRewardsClaimed = 0;
  currentAccess = false;
  PickNextReward(true);
}

void TimedUnlocker::SaveDataToJSON() {
  if (!prefsId._targetBundle()) {
    Log::warning(cat("TimedUnlocker: ", name(), " has no bundle; the daily reward is not stored"));
    return;
  }
  JSONNode stored = prefsId.getOrCreateJSONObject();
  if (!stored.isObject()) return;
  stored.set("lastClaimDay", JSONNode(lastClaimDay));
  stored.set("numRewardsClaimed", JSONNode(numRewardsClaimed));
  stored.set("currentAccess", JSONNode(currentAccess));
  prefsId.setAsChanged();
}

void TimedUnlocker::PickNextReward(bool resetTimer) {
  reward = rewardSelector.getRandomContainer(true);
  if (reward) {
    if (TimedAccess* gate = timer.get()) {
      gate->accessTimerTemplate.duration = daysForClaimed(numRewardsClaimed) * DAY;
      UpdateNotificationMessage();
      if (resetTimer) {
        if (_awake)
          _restartPending = true;
        else
          restartWait();
        currentAccess = false;
      }
    } else {
      Log::error(cat("TimedUnlocker: ", name(), " has no gate; its reward never comes"));
    }
  }
  SaveDataToJSON();
  // Raised once the wait and the flag are new, so listeners never see the old claim as open.
  timedRewardChangedEvent.invoke(reward);
}

void TimedUnlocker::CheckDayChange() {
  TimedAccess* gate = timer.get();
  if (!gate || currentAccess || !gate->hasAccess()) return;
  currentAccess = true;
  SaveDataToJSON();
  timedRewardChangedEvent.invoke(reward);
}

void TimedUnlocker::ClaimReward() {
  if (!currentAccess) return;
  // Drawn at launch, the item may have become the player's since: one still to be had instead.
  if (reward && !RandomContainerSelector::canUserGet(reward.get())) reward = rewardSelector.getRandomContainer(true);
  if (!reward) {
    Log::warning(cat("TimedUnlocker: ", name(), " has nothing left to give; the claim waits"));
    return;
  }
  ContainerOpener* opener = ContainerOpener::i();
  if (!opener) {
    Log::error(cat("TimedUnlocker: ", name(), " found no ContainerOpener; the reward waits"));
    return;
  }
  std::shared_ptr<CommonContainer> claimed = reward;
  {
    // The item, the next wait and the claim are saved together.
    Prefs::SaveGroup saves;
    lastClaimDay = CurrentDay();
    ++numRewardsClaimed;
    opener->openImmediately(claimed, std::string(CLAIM_ANALYTICS_ID));
    PickNextReward(true);
    JSONComponent::writeAllChanged();
  }
  rewardClaimedEvent.invoke(claimed);
}

void TimedUnlocker::UpdateNotificationMessage() {
  TimedAccess* gate = timer.get();
  auto* container = dynamic_cast<ItemContainer*>(reward.get());
  ItemPtr item = container ? container->_item() : nullptr;
  if (!gate || !item) return;
  if (gate->informAccessNotifys.empty() || !gate->informAccessNotifys[0]) {
    Log::warning(cat("TimedUnlocker: ", name(), "'s gate has no notification to tell of the reward"));
    return;
  }
  gate->informAccessNotifys[0]->text = StringTemplate::fillNumbered(notificationTemplate, {item->_data().getString("title", "")});
}
