/*
 * Switches a list of target objects on or off to follow the daily reward. Enabling subscribes to
 * the unlocker's two events and applies the state at once; an event applies it again until
 * disabling drops the subscriptions. The state is reduced to two flags, drawn and claimable, which
 * shownFor turns into one visibility per element.
 */
#include "progression/daily/TimedUnlockerAccess.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "progression/daily/TimedUnlocker.h"

using namespace engine;

TW_REGISTER(TimedUnlockerAccess) {
  r.field("timedUnlocker", &TimedUnlockerAccess::timedUnlocker);
  r.field("elements", &TimedUnlockerAccess::elements);
  r.method("UpdateTargetState", &TimedUnlockerAccess::UpdateTargetState);
}

TW_REGISTER_AS(TimedUnlockerAccess::ActivationItem, "TimedUnlockerAccess.ActivationItem") {
  r.field("target", &TimedUnlockerAccess::ActivationItem::target);
  r.field("activationType", &TimedUnlockerAccess::ActivationItem::activationType);
}

void TimedUnlockerAccess::onEnable() {
  if (TimedUnlocker* unlocker = timedUnlocker.get()) {
    Ref<TimedUnlockerAccess> self(this);
    auto changed = [self](std::shared_ptr<CommonContainer> c) {
      if (TimedUnlockerAccess* access = self.get()) access->OnTimedUnlockChanged(c);
    };
    _changed = unlocker->timedRewardChangedEvent.addListener(changed);
    _claimed = unlocker->rewardClaimedEvent.addListener(changed);
  }
  // The events tell only of changes, so whatever happened while this was disabled is picked up
  // here.
  UpdateTargetState();
}

void TimedUnlockerAccess::onDisable() {
  _changed.reset();
  _claimed.reset();
}

void TimedUnlockerAccess::OnTimedUnlockChanged(const std::shared_ptr<CommonContainer>&) { UpdateTargetState(); }

// A reward drawn but still waiting (drawn true, claimable false) shows the types 0, 3 and 5 and
// hides 1, 2 and 4.
bool TimedUnlockerAccess::shownFor(ActivationType type, bool drawn, bool claimable) {
  switch (type) {
    case ActivationType::ACTIVE_WHEN_TIMER_RUNNING: return drawn && !claimable;
    case ActivationType::DEACTIVE_WHEN_TIMER_RUNNING: return !drawn || claimable;
    case ActivationType::ACTIVE_WHEN_CLAIMABLE: return claimable;
    case ActivationType::DEACTIVE_WHEN_CLAIMABLE: return !claimable;
    case ActivationType::ACTIVE_WHEN_NOTHING: return !drawn;
    case ActivationType::DEACTIVE_WHEN_NOTHING: return drawn;
  }
  // Reached only by a number outside the enum; such a target is hidden.
  return false;
}

void TimedUnlockerAccess::UpdateTargetState() {
  TimedUnlocker* unlocker = timedUnlocker.get();
  if (!unlocker) return;
  const bool drawn = unlocker->HasReward();
  const bool claimable = unlocker->RewardClaimable();
  for (const ActivationItem& element : elements)
    if (Transform* target = element.target.get()) target->gameObject()->setActive(shownFor(element.activationType, drawn, claimable));
}
