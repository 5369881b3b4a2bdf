/*
 * Pays a reward for a completed action and controls whether the action is offered at all.
 * onEnable() checks lock and limiter and sizes the reward; a completion then passes
 * actionComplete(), which refuses or delays it, and ends in actionCompleteInternal(), which pays,
 * shows the box, records the use and sets the lock. Two states guard against paying twice: the
 * lock, kept in Prefs under the action's id, and _pending, which covers the wait between
 * completion and payment.
 */
#include "progression/rewarded/RewardedAction.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(RewardedAction) {
  r.field("actionId", &RewardedAction::actionId);
  r.field("enableObjectIfReady", &RewardedAction::enableObjectIfReady);
  r.field("reward", &RewardedAction::reward);
  r.field("rewardDisplay", &RewardedAction::rewardDisplay);
  r.field("rewardDelay", &RewardedAction::rewardDelay);
  r.field("rewardMultiplier", &RewardedAction::rewardMultiplier);
  r.field("rewardInfoView", &RewardedAction::rewardInfoView);
  r.field("actionFailedView", &RewardedAction::actionFailedView);
  r.field("hideAfterAction", &RewardedAction::hideAfterAction);
  r.field("lockAfterAction", &RewardedAction::lockAfterAction);
  r.field("gameplayStatLimit", &RewardedAction::gameplayStatLimit);
  r.field("useLimitOnFirstShow", &RewardedAction::useLimitOnFirstShow);
  // Run-time state rather than a scene setting: readLocked() overwrites it from the stored
  // preference.
  r.field("locked", &RewardedAction::locked).notScene();
  r.field("adjustOnEnableTimeLimit", &RewardedAction::adjustOnEnableTimeLimit);
  r.field("lastAdjustOnEnable", &RewardedAction::lastAdjustOnEnable).notScene();
  r.method("externalActionComplete", &RewardedAction::externalActionComplete);
  r.method("actionComplete", &RewardedAction::actionComplete);
  r.method("actionFailed", &RewardedAction::actionFailed);
  // Registered because the delayed call finds it by this name; the string passed to invoke() has
  // to match.
  r.method("actionCompleteInternal", &RewardedAction::actionCompleteInternal);
  r.method("actionFailedInternal", &RewardedAction::actionFailedInternal);
}

TW_REGISTER(RewardedActionViewWebPage) {
  r.field("webLink", &RewardedActionViewWebPage::webLink);
  r.method("viewPage", &RewardedActionViewWebPage::viewPage);
}

TW_REGISTER(RewardedActions) {
  r.field("updateExtras", &RewardedActions::updateExtras);
  r.method("updateActions", &RewardedActions::updateActions);
}

namespace {

// A view with neither title nor content counts as not set up, and its box is not opened.
bool hasText(const MessageBoxView& view) { return !view.title.empty() || !view.content.empty(); }

void setShown(const Ref<GameObject>& object, bool on) {
  if (GameObject* g = object.get()) g->setActive(on);
}

}  // namespace

float RewardedAction::multiplier() const {
  // Zero is accepted and pays nothing; NaN, infinity and negative factors fall back to 1.
  if (std::isfinite(rewardMultiplier) && rewardMultiplier >= 0) return rewardMultiplier;
  Log::warning(cat("RewardedAction ", actionId, ": rewardMultiplier ", rewardMultiplier, " is no factor; 1 is used"));
  return 1;
}

float RewardedAction::delay() const {
  if (std::isfinite(rewardDelay) && rewardDelay >= 0) return rewardDelay;
  Log::warning(cat("RewardedAction ", actionId, ": rewardDelay ", rewardDelay, " is no delay; the reward comes at once"));
  return 0;
}

// Reads the preference again each time, because the static unlockAction() changes only the stored
// value and cannot reach the locked field of a live component. Actions with the same id share one
// lock.
bool RewardedAction::readLocked() {
  locked = Prefs::getInt(lockKey(actionId), 0) == 1;
  return locked;
}

void RewardedAction::unlockAction(const std::string& actionId) { Prefs::setInt(lockKey(actionId), 0); }

void RewardedAction::onEnable() {
  readLocked();
  // The lock is tested first, so a locked action never reaches the limiter and counts no use
  // there.
  if (locked || gameplayStatLimit.isLimited(useLimitOnFirstShow)) {
    setShown(enableObjectIfReady, false);
    return;
  }
  setShown(enableObjectIfReady, true);
  const double now = Time::realtimeSinceStartup();
  const float limit = std::isfinite(adjustOnEnableTimeLimit) ? adjustOnEnableTimeLimit : 0;
  // The start value -1 means not sized yet, so the first enable always adjusts. With a limit of 60
  // and the last sizing at 100 seconds, an enable at 130 keeps the reward and one at 161 sizes it
  // anew.
  if (lastAdjustOnEnable < 0 || now - lastAdjustOnEnable > limit) {
    reward.adjust();
    lastAdjustOnEnable = float(now);
  }
  if (CommodityValueDisplay* display = rewardDisplay.get()) display->setTo(&reward);
}

void RewardedAction::externalActionComplete() {
  // Refuses quietly, where actionComplete() would log the refusal.
  if (readLocked()) return;
  actionComplete();
}

void RewardedAction::actionComplete() {
  if (readLocked() || _pending) {
    Log::info(cat("RewardedAction ", actionId, ": completion refused, the action is ",
                  locked ? "locked" : "still paying the last one"));
    return;
  }
  const float wait = delay();
  if (wait <= 0) {
    actionCompleteInternal();
    return;
  }
  // Hidden at the start of the wait, not only at payment, so that the offer is gone while the
  // reward is on its way.
  if (hideAfterAction) setShown(enableObjectIfReady, false);
  // Set only for a delayed payment and cleared by actionCompleteInternal(); until then, further
  // completions are refused.
  _pending = true;
  invoke("actionCompleteInternal", wait);
}

// A failure records no use and sets no lock, so the action can be tried again.
void RewardedAction::actionFailed() {
  const float wait = delay();
  if (wait <= 0) actionFailedInternal();
  else invoke("actionFailedInternal", wait);
}

CommodityValue RewardedAction::getFinalReward(bool) {
  // Rounds up to a whole amount: 25 with a multiplier of 1.5 gives 37.5 and pays 38.
  CommodityValue value(reward._commodity(), std::ceil(reward._amount() * multiplier()));
  return value;
}

void RewardedAction::actionCompleteInternal() {
  _pending = false;
  // Taken before reward.adjust() below, which may change the size. Payment, box and analytics all
  // use this copy and so agree on one amount.
  CommodityValue finalReward = getFinalReward(false);
  finalReward.addToTarget(true, true);
  rewardInfoView.setValueDisplay(finalReward);
  reward.markTasterUsed();
  reward.adjust();
  // Runs after the adjustment, so its second argument is already the next reward, and before the
  // box opens, so that a subclass can still change the view.
  beforeRewardInfoView(finalReward, getFinalReward(true));
  if (hasText(rewardInfoView)) rewardInfoView.open();
  if (CommodityValueDisplay* display = rewardDisplay.get()) display->setTo(&reward);
  // With useLimitOnFirstShow, the use is left to the isLimited() call in onEnable(); marking it
  // here as well would count it twice.
  if (!useLimitOnFirstShow) gameplayStatLimit.markUsed();
  if (hideAfterAction) setShown(enableObjectIfReady, false);
  if (lockAfterAction) {
    Prefs::setInt(lockKey(actionId), 1);
    locked = true;
  }
  if (Analytics* analytics = Analytics::i()) {
    Commodity* c = finalReward._commodity();
    analytics->customEvent(cat("RewardedAction_", actionId), "Result", "Success", "Reward",
                           AnalyticsValue(int(finalReward._amount())), "RewardCurrency",
                           c ? AnalyticsValue(c->_unit().getNamePlural()) : AnalyticsValue());
  }
}

void RewardedAction::actionFailedInternal() {
  if (hasText(actionFailedView)) actionFailedView.open();
  if (Analytics* analytics = Analytics::i()) analytics->customEvent(cat("RewardedAction_", actionId), "Result", "Failed");
}

void RewardedActionViewWebPage::viewPage() {
  SystemInfo* system = Services::systemInfo();
  // A page that did not open was not viewed: nothing is paid for it.
  if (webLink.empty() || !system || !system->openURL(webLink)) {
    Log::warning(cat("RewardedActionViewWebPage ", actionId, ": the page did not open"));
    actionFailed();
    return;
  }
  // Goes through the same path as other completions, so lock, pending check and delay hold here
  // too.
  actionComplete();
}
