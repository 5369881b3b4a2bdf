/*
 * Shows the current set as rows in a grid and switches the panels for no set, open challenges and
 * the final reward. Opening the dialog first tests for completions, then rebuilds the rows from
 * the resulting states and marks the set as seen. A rewarded challenge leads to a full rebuild or
 * just a new counter. The final reward button hands over to the lootbox dialog, whose callback
 * makes TimedChallenges pay out.
 */
#include "progression/challenges/TimedChallengesDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/TransformExtension.h"
#include "progression/challenges/TimedChallengeDisplay.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/lootbox/LootboxOpenerDialog.h"
#include "ui/NotificationDelivery.h"
#include "ui/tutorial/Tutorials.h"

using namespace engine;

TW_REGISTER(TimedChallengesDialog) {
  r.field("challenges", &TimedChallengesDialog::challenges);
  r.field("itemGrid", &TimedChallengesDialog::itemGrid);
  r.field("challengeDisplayTemplate", &TimedChallengesDialog::challengeDisplayTemplate);
  r.field("notAvailableRoot", &TimedChallengesDialog::notAvailableRoot);
  r.field("allCompletedRoot", &TimedChallengesDialog::allCompletedRoot);
  r.field("allNotCompletedRoot", &TimedChallengesDialog::allNotCompletedRoot);
  r.field("finalRewardRoot", &TimedChallengesDialog::finalRewardRoot);
  r.field("finalRewardClaimRoot", &TimedChallengesDialog::finalRewardClaimRoot);
  r.field("finalRewardInfo", &TimedChallengesDialog::finalRewardInfo);
  r.field("nextChallengeNumberText", &TimedChallengesDialog::nextChallengeNumberText);
  r.field("lootboxVersionIndex", &TimedChallengesDialog::lootboxVersionIndex);
  r.field("rebuildOnEnable", &TimedChallengesDialog::rebuildOnEnable);
  r.method("rebuild", &TimedChallengesDialog::rebuild);
  r.method("removeAllItems", &TimedChallengesDialog::removeAllItems);
  r.method("createItems", &TimedChallengesDialog::createItems);
  r.method("onChallengeRewarded", static_cast<void (TimedChallengesDialog::*)()>(&TimedChallengesDialog::onChallengeRewarded));
  r.method("userPressedFinalRewardButton", &TimedChallengesDialog::userPressedFinalRewardButton);
  r.method("userPressedRewardInfoButton", &TimedChallengesDialog::userPressedRewardInfoButton);
}

namespace {
void setActive(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

// A component assigned in the scene goes before the singleton. Both can be missing, so callers
// test for null.
TimedChallenges* TimedChallengesDialog::set() const {
  if (TimedChallenges* c = challenges.get()) return c;
  return TimedChallenges::i();
}

void TimedChallengesDialog::onEnable() {
  TimedChallenges* c = set();
  if (!c) {
    Log::warning(cat("TimedChallengesDialog: ", name(), " found no TimedChallenges"));
    if (rebuildOnEnable) rebuild();
    return;
  }
  // Runs before the rebuild so that the new rows already show what it completed. There are no run
  // results here, so only conditions that can be met without them can complete a challenge.
  c->checkAllCompletions(nullptr, true);
  if (rebuildOnEnable) rebuild();
  c->setChallengesSeen();
  if (Tutorials* tutorials = Tutorials::i()) tutorials->hideAllPages();
}

void TimedChallengesDialog::removeAllItems() {
  GameObject* grid = itemGrid.get();
  if (!grid) return;
  // Detached at once, so that the grid holds only the new rows when a rebuild returns.
  Transform* t = grid->transform();
  // Counts down because detaching a child moves the later ones forward; going up would skip every
  // second row.
  for (int i = t->childCount() - 1; i >= 0; --i) {
    GameObject* old = t->getChild(i)->gameObject();
    // The template may sit in the grid itself and has to survive, since createOneItem clones it
    // for each new row.
    if (old == challengeDisplayTemplate.get()) continue;
    old->setActive(false);
    old->transform()->setParent(nullptr, false);
    Object::destroy(old);
  }
}

void TimedChallengesDialog::rebuild() {
  removeAllItems();
  TimedChallenges* c = set();
  // An empty set must be caught here: areAllChallengesRewarded is true for it and would bring up
  // the completed panel and the claim button.
  if (!c || !c->hasChallenges()) {
    setActive(notAvailableRoot, true);
    setActive(allCompletedRoot, false);
    setActive(allNotCompletedRoot, false);
    setActive(finalRewardRoot, false);
    setActive(finalRewardClaimRoot, false);
    return;
  }
  createItems();
  setActive(notAvailableRoot, false);
  showCounter();
  const bool allRewarded = c->areAllChallengesRewarded();
  const bool claimed = c->isFinalRewardClaimed();
  setActive(allCompletedRoot, allRewarded);
  setActive(allNotCompletedRoot, !allRewarded);
  // The final reward stays on show until it is claimed, but its claim part appears only once all
  // are rewarded. With 3 of 3 rewarded and no claim yet both are on; after the claim both are off.
  setActive(finalRewardRoot, !claimed);
  setActive(finalRewardClaimRoot, allRewarded && !claimed);
}

void TimedChallengesDialog::showCounter() {
  TimedChallenges* c = set();
  Text* counter = nextChallengeNumberText.get();
  if (!c || !counter || !c->hasChallenges()) return;
  // The challenge being played; once all are rewarded the last one, never one past the set.
  const int all = c->getCurrentChallengeAmount();
  // With one of three rewarded this shows 2/3. With all three rewarded the minimum of 4 and 3
  // gives 3/3.
  counter->setText(cat(std::min(c->getAmountOfRewardedChallenges() + 1, all), "/", all));
}

void TimedChallengesDialog::createItems() {
  TimedChallenges* c = set();
  if (!c) return;
  if (c->completeOneAtAtime) {
    // A completed challenge keeps its row until it is claimed, and only then does the next one
    // appear. Once all are rewarded the grid stays empty.
    if (std::shared_ptr<Mission> next = c->getNextUncompletedOrUnclaimedChallenge()) createOneItem(next);
    return;
  }
  for (const auto& challenge : c->getCurrentChallenges()) createOneItem(challenge);
}

void TimedChallengesDialog::createOneItem(const std::shared_ptr<Mission>& challenge) {
  GameObject* proto = challengeDisplayTemplate.get();
  GameObject* grid = itemGrid.get();
  if (!proto || !grid || !challenge) return;
  GameObject* row = TransformExtension::instantiateAtOrigo(proto, grid);
  if (!row) return;
  // Named after its challenge, as the set rows of the collections are.
  row->setName(challenge->id);
  row->setActive(true);
  if (auto* display = row->getComponent<TimedChallengeDisplay>())
    display->setTo(challenge);
  else
    Log::error(cat("TimedChallengesDialog: the row template ", proto->name(), " has no TimedChallengeDisplay"));
}

void TimedChallengesDialog::onChallengeRewarded() {
  TimedChallenges* c = set();
  // A full rebuild is needed when the one visible row must give way to the next, or when no
  // challenge is OPEN any more and the panels may change. Otherwise the counter is enough, since a
  // claimed or skipped row refreshes itself through its own setTo.
  if (c && (!c->hasUncompletedChallenges() || c->completeOneAtAtime) && gameObject()->activeInHierarchy())
    rebuild();
  else
    showCounter();
  if (NotificationDelivery::hasInstance()) NotificationDelivery::i()->askForPermission();
}

void TimedChallengesDialog::userPressedFinalRewardButton() {
  TimedChallenges* c = set();
  LootboxOpenerDialog* opener = LootboxOpenerDialog::i();
  if (!c || !opener) {
    Log::error("TimedChallengesDialog: the final reward needs the challenges and the lootbox dialog");
    return;
  }
  // The callback may run after the component is gone, so it holds a Ref and asks it again instead
  // of keeping the raw pointer.
  Ref<TimedChallenges> owner(c);
  opener->show(
      [owner] {
        if (TimedChallenges* challenges = owner.get()) challenges->handOutFinalReward();
      },
      lootboxVersionIndex, false);
  // Hidden right after the opener is shown, without waiting for the callback, so the button cannot
  // be pressed again meanwhile. The claim itself is stored only when handOutFinalReward runs.
  setActive(finalRewardRoot, false);
}

void TimedChallengesDialog::userPressedRewardInfoButton() {
  TimedChallenges* c = set();
  // The empty set needs its own test because hasUncompletedChallenges is false for it, which would
  // lead straight to the final reward.
  if (!c || !c->hasChallenges() || c->hasUncompletedChallenges() || c->isFinalRewardClaimed()) {
    finalRewardInfo.open();
    return;
  }
  userPressedFinalRewardButton();
}
