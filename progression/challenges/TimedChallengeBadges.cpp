/*
 * Turns challenge state into object visibility. refresh is the single path: it asks the subclass
 * through shows and sets the target active or inactive, first on enable and then on each change
 * event until onDisable. The rules only read the set, and all of them hide the target when there
 * is none.
 */
#include "progression/challenges/TimedChallengeBadges.h"

#include "engine/reflect/Registry.h"
#include "progression/challenges/TimedChallenges.h"

using namespace engine;

TW_REGISTER(TimedChallengeBadge) {
  r.field("target", &TimedChallengeBadge::target);
  r.method("refresh", &TimedChallengeBadge::refresh);
}
TW_REGISTER(ActivateIfTimedChallengesAvailable) {}
TW_REGISTER(ActivateIfChallengeActionNeeded) {}
TW_REGISTER(ActivateIfUncompletedTimedChallengesAvailable) {
  r.field("mustBeRewarded", &ActivateIfUncompletedTimedChallengesAvailable::mustBeRewarded);
  r.field("finalRewardMustBeClaimed", &ActivateIfUncompletedTimedChallengesAvailable::finalRewardMustBeClaimed);
}

void TimedChallengeBadge::awake() {
  if (!target) target = Ref<GameObject>(gameObject());
}

void TimedChallengeBadge::onEnable() {
  refresh();
  // Follows the set while enabled: a set drawn or changed under a shown menu.
  TimedChallenges* c = TimedChallenges::i();
  // Without a challenge system there is nothing to follow, so the state refresh just set stays
  // until the next refresh.
  if (!c) return;
  Ref<TimedChallengeBadge> self(this);
  _changed = c->challengesChangedEvent.addListener([self] {
    if (TimedChallengeBadge* b = self.get()) b->refresh();
  });
}

void TimedChallengeBadge::onDisable() { _changed = {}; }

void TimedChallengeBadge::refresh() {
  if (GameObject* t = target.get()) t->setActive(shows(TimedChallenges::i()));
}

bool ActivateIfTimedChallengesAvailable::shouldShow(const TimedChallenges* c) { return c && c->hasChallenges(); }

bool ActivateIfChallengeActionNeeded::shouldShow(const TimedChallenges* c) {
  // An empty set has to leave here: having no uncompleted challenge, it could otherwise pass for a
  // finished one in the last test.
  if (!c || !c->hasChallenges()) return false;
  return c->hasCompletedButUnrewardedChallenges() || !c->isChallengesSeen() ||
         (!c->hasUncompletedChallenges() && !c->isFinalRewardClaimed());
}

bool ActivateIfUncompletedTimedChallengesAvailable::shouldShow(const TimedChallenges* c) const {
  if (!c || !c->currentMissions) return false;
  // The first flag that is set decides alone. By default both are on, so the target shows until
  // the final reward is claimed and mustBeRewarded is not read.
  if (finalRewardMustBeClaimed) return !c->isFinalRewardClaimed();
  if (mustBeRewarded) return c->hasUnrewardedChallenges();
  return c->hasUncompletedChallenges();
}
