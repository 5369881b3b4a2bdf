/*
 * Draws one mission as a row and turns its two buttons into state changes. setTo reads the stored
 * state and switches the parts of the row on or off to match; the button handlers test that state
 * again, claim or pay, and call setTo to redraw. Nothing here watches the mission, so a change
 * made elsewhere appears only at the next setTo. Until then the row may offer a button whose
 * handler does nothing.
 */
#include "progression/missions/MissionDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SpriteTools.h"
#include "progression/missions/Mission.h"
#include "progression/missions/Missions.h"

using namespace engine;

TW_REGISTER(MissionDisplay) {
  r.field("title", &MissionDisplay::title);
  r.field("description", &MissionDisplay::description);
  r.field("iconDisplay", &MissionDisplay::iconDisplay);
  r.field("completedInfo", &MissionDisplay::completedInfo);
  r.field("rewardDisplay", &MissionDisplay::rewardDisplay);
  r.field("skipRoot", &MissionDisplay::skipRoot);
  r.field("skipPrice", &MissionDisplay::skipPrice);
  r.field("completionPercentage", &MissionDisplay::completionPercentage);
  r.field("completionPercentageRoot", &MissionDisplay::completionPercentageRoot);
  r.field("claimRoot", &MissionDisplay::claimRoot);
  r.method("userPressedClaimReward", &MissionDisplay::userPressedClaimReward);
  r.method("userPressedSkip", &MissionDisplay::userPressedSkip);
}

namespace {

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// Switches the game object that carries a component. For a Ref to a GameObject the callers pass
// .get(), which picks the plain pointer overload above.
template <class C>
void show(const Ref<C>& c, bool on) {
  if (C* component = c.get()) component->gameObject()->setActive(on);
}

Missions* missionList(const Mission& mission) {
  // The callers treat null differently: a claim gives up, while a skip, already paid, goes on
  // without the list.
  if (Missions::hasInstance()) return Missions::i();
  Log::error(cat("MissionDisplay: no mission list to reward ", mission.id));
  return nullptr;
}

}  // namespace

std::string MissionDisplay::percentageText(float completion) {
  // NaN reads as "0%", and the clamp keeps every other input between "0%" and "100%".
  double c = std::isnan(completion) ? 0.0 : std::clamp(double(completion), 0.0, 1.0);
  // 29 / 100 as a float is a hair below 0.29; the tolerance keeps it at "29%", far below
  // what would lift 0.999 to "100%".
  return cat(int64_t(std::floor(c * 100 + 1e-4)), "%");
}

void MissionDisplay::setTo(std::shared_ptr<Mission> shown) {
  mission = std::move(shown);
  // A null mission only empties the row's pointer. The widgets keep what they last showed, and
  // both buttons do nothing, since their handlers test the pointer.
  if (!mission) return;
  const Mission& m = *mission;
  if (Text* t = title.get()) t->setText(m.title);
  if (Text* t = description.get()) t->setText(m.description);
  // A mission without an icon leaves the sprite already on the row in place.
  if (Image* image = iconDisplay.get(); image && !m.icon.empty()) image->sprite = SpriteTools::getSpriteFromResources(m.icon);
  if (CommodityValueDisplay* d = rewardDisplay.get(); d && m._hasReward()) d->setTo(&m.reward);

  switch (m.getState()) {
    case Mission::State::COMPLETED:
      show(rewardDisplay, true);
      show(completedInfo.get(), true);
      show(skipRoot.get(), false);
      show(claimRoot.get(), true);
      // Written outright because completion is not stored: after a reload it would read 0 for a
      // mission completed earlier, and it reads 0 whenever there are several conditions.
      if (Text* t = completionPercentage.get()) t->setText("100%");
      show(completionPercentageRoot.get(), true);
      break;
    case Mission::State::OPEN:
      show(rewardDisplay, m._hasReward());
      show(completedInfo.get(), false);
      show(claimRoot.get(), false);
      if (CurrencyValueDisplay* d = skipPrice.get(); d && m._hasSkipPrice()) d->setTo(&m.skipPrice);
      show(skipRoot.get(), m._hasSkipPrice());
      // One condition's progress can stand for the mission; with several, the text stays unset and
      // its root is hidden below.
      if (Text* t = completionPercentage.get(); t && m.hasCompletionPercentage())
        t->setText(percentageText(m.getCompletionPercentage()));
      show(completionPercentageRoot.get(), m.hasCompletionPercentage());
      break;
    case Mission::State::REWARDED:
      show(rewardDisplay, false);
      show(skipRoot.get(), false);
      show(claimRoot.get(), false);
      show(completionPercentageRoot.get(), false);
      show(completedInfo.get(), true);
      break;
  }
}

void MissionDisplay::userPressedClaimReward() {
  // A second press finds the state REWARDED and ends here, so the reward is given once.
  if (!mission || mission->getState() != Mission::State::COMPLETED) return;
  Missions* list = missionList(*mission);
  if (!list) return;
  list->setAsRewarded(*mission, true, true);
  // The argument is copied before setTo moves it into the member, so the row can pass its own
  // mission to redraw with the new state.
  setTo(mission);
}

void MissionDisplay::userPressedSkip() {
  // Payment comes first; when it is refused or waits on a purchase, neither the state nor the row
  // changes.
  if (!paySkipPrice()) return;
  Missions* list = missionList(*mission);
  // The price has been paid by now, so the state must be written even without a list. The two
  // false flags leave out the message and the reward.
  if (list) list->setAsRewarded(*mission, false, false);
  else mission->setState(Mission::State::REWARDED);
  setTo(mission);
}

bool MissionDisplay::paySkipPrice() {
  // Only an open mission can be skipped: a row shown before the mission was completed
  // elsewhere, or a retry after a purchase, must not charge for nothing.
  if (!mission || mission->getState() != Mission::State::OPEN || !mission->_hasSkipPrice()) return false;
  // The purchase may finish long after this call, so the callback holds nothing alive: the row
  // through a Ref, the mission through a weak_ptr, both tested before use.
  Ref<MissionDisplay> self(this);
  std::weak_ptr<Mission> skipped = mission;
  return mission->skipPrice.decFromTarget(true, {}, [self, skipped] {
    MissionDisplay* row = self.get();
    std::shared_ptr<Mission> m = skipped.lock();
    // The row may show another mission by the time the purchase is made.
    if (row && m && row->mission == m) row->userPressedSkip();
  });
}
