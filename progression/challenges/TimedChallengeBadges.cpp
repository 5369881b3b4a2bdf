#include "progression/challenges/TimedChallengeBadges.h"

#include "engine/reflect/Registry.h"
#include "progression/challenges/TimedChallenges.h"

using namespace engine;

TW_REGISTER(ActivateIfTimedChallengesAvailable) {
  r.field("target", &ActivateIfTimedChallengesAvailable::target);
  r.method("refresh", &ActivateIfTimedChallengesAvailable::refresh);
}
TW_REGISTER(ActivateIfChallengeActionNeeded) {
  r.field("target", &ActivateIfChallengeActionNeeded::target);
  r.method("refresh", &ActivateIfChallengeActionNeeded::refresh);
}
TW_REGISTER(ActivateIfUncompletedTimedChallengesAvailable) {
  r.field("target", &ActivateIfUncompletedTimedChallengesAvailable::target);
  r.field("mustBeRewarded", &ActivateIfUncompletedTimedChallengesAvailable::mustBeRewarded);
  r.field("finalRewardMustBeClaimed", &ActivateIfUncompletedTimedChallengesAvailable::finalRewardMustBeClaimed);
  r.method("refresh", &ActivateIfUncompletedTimedChallengesAvailable::refresh);
}

namespace {

template <class B>
void showTarget(B& badge, bool on) {
  if (GameObject* t = badge.target.get()) t->setActive(on);
}

// Follows the set while the badge is enabled: a set drawn or changed under a shown menu.
template <class B>
Subscription follow(B& badge) {
  TimedChallenges* c = TimedChallenges::i();
  if (!c) return {};
  Ref<B> self(&badge);
  return c->challengesChangedEvent.addListener([self] {
    if (B* b = self.get()) b->refresh();
  });
}

}  // namespace

void ActivateIfTimedChallengesAvailable::awake() {
  if (!target) target = Ref<GameObject>(gameObject());
}
void ActivateIfTimedChallengesAvailable::onEnable() {
  refresh();
  _changed = follow(*this);
}
void ActivateIfTimedChallengesAvailable::onDisable() { _changed = {}; }
void ActivateIfTimedChallengesAvailable::refresh() { showTarget(*this, shouldShow(TimedChallenges::i())); }
bool ActivateIfTimedChallengesAvailable::shouldShow(const TimedChallenges* c) { return c && c->hasChallenges(); }

void ActivateIfChallengeActionNeeded::awake() {
  if (!target) target = Ref<GameObject>(gameObject());
}
void ActivateIfChallengeActionNeeded::onEnable() {
  refresh();
  _changed = follow(*this);
}
void ActivateIfChallengeActionNeeded::onDisable() { _changed = {}; }
void ActivateIfChallengeActionNeeded::refresh() { showTarget(*this, shouldShow(TimedChallenges::i())); }
bool ActivateIfChallengeActionNeeded::shouldShow(const TimedChallenges* c) {
  if (!c || !c->hasChallenges()) return false;
  return c->hasCompletedButUnrewardedChallenges() || !c->isChallengesSeen() ||
         (!c->hasUncompletedChallenges() && !c->isFinalRewardClaimed());
}

void ActivateIfUncompletedTimedChallengesAvailable::awake() {
  if (!target) target = Ref<GameObject>(gameObject());
}
void ActivateIfUncompletedTimedChallengesAvailable::onEnable() {
  refresh();
  _changed = follow(*this);
}
void ActivateIfUncompletedTimedChallengesAvailable::onDisable() { _changed = {}; }
void ActivateIfUncompletedTimedChallengesAvailable::refresh() { showTarget(*this, shouldShow(TimedChallenges::i())); }
bool ActivateIfUncompletedTimedChallengesAvailable::shouldShow(const TimedChallenges* c) const {
  if (!c || !c->currentMissions) return false;
  if (finalRewardMustBeClaimed) return !c->isFinalRewardClaimed();
  if (mustBeRewarded) return c->hasUnrewardedChallenges();
  return c->hasUncompletedChallenges();
}
