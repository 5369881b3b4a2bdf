/*
 * Forwards a challenge row's claim and skip presses to the TimedChallenges singleton, then shows
 * the mission again through setTo so that the row picks up its new state. A claim needs a
 * COMPLETED mission and pays its reward; a skip marks an OPEN one as rewarded without paying it.
 */
#include "progression/challenges/TimedChallengeDisplay.h"

#include "engine/reflect/Registry.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/missions/Mission.h"

TW_REGISTER(TimedChallengeDisplay) {
  r.method("userPressedClaimReward", &TimedChallengeDisplay::userPressedClaimReward);
  r.method("userPressedSkip", &TimedChallengeDisplay::userPressedSkip);
}

void TimedChallengeDisplay::setTo(std::shared_ptr<Mission> shown) {
  MissionDisplay::setTo(std::move(shown));
  TimedChallenges* challenges = TimedChallenges::i();
  // This branch only hides the root. A limit of 0 or less never hides it; with a limit of 3 it
  // goes once 3 skips are used.
  if (challenges && challenges->maxSkipsPerDay > 0 && challenges->getUsedSkipAmount() >= challenges->maxSkipsPerDay)
    if (engine::GameObject* skip = skipRoot.get()) skip->setActive(false);
}

void TimedChallengeDisplay::userPressedClaimReward() {
  TimedChallenges* challenges = TimedChallenges::i();
  if (!challenges || !mission || mission->getState() != Mission::State::COMPLETED) return;
  challenges->setAsRewarded(mission, true, true);
  setTo(mission);
}

void TimedChallengeDisplay::userPressedSkip() {
  TimedChallenges* challenges = TimedChallenges::i();
  // Tested again on every call, the retry after a purchase included: a challenge done some
  // other way meanwhile, a set replaced, or the skips used up cost nothing.
  if (!challenges || !mission || !challenges->isCurrent(mission.get()) ||
      mission->getState() != Mission::State::OPEN || !challenges->hasSkipsLeft())
    return;
  // Payment comes after all the tests, because nothing below can still refuse the skip.
  if (!paySkipPrice()) return;
  // Held locally because the events raised below may run listeners that change this row's own
  // mission.
  std::shared_ptr<Mission> skipped = mission;
  challenges->setAsRewarded(skipped, false, false);
  challenges->markSkip();
  challenges->showSkippedNotification(*skipped);
  setTo(skipped);
}
