/*
 * Writes the reward's name and remaining wait into a text and shows a pooled object for it.
 * Enabling reads the reward from the unlocker, caches its title and object id and borrows the
 * object. From then on update rewrites just the text, using the cached name and the gate's timer.
 * Disabling returns the object to the pool and blanks the text.
 */
#include "progression/daily/TimedUnlockerView.h"

#include <algorithm>
#include <cmath>

#include "economy/containers/ItemContainer.h"
#include "economy/items/Item.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/core/ObjectPooler.h"
#include "framework/core/StringTemplate.h"
#include "progression/daily/TimedUnlocker.h"
#include "progression/timed/TimedAccess.h"
#include "ui/parallax/PlacementReference.h"

using namespace engine;

TW_REGISTER(TimedUnlockerView) {
  r.field("unlocker", &TimedUnlockerView::unlocker);
  r.field("nextRewardDescription", &TimedUnlockerView::nextRewardDescription);
  r.field("roundUpToDays", &TimedUnlockerView::roundUpToDays);
  r.field("showTimeUnits", &TimedUnlockerView::showTimeUnits);
  r.field("timeFormat", &TimedUnlockerView::timeFormat);
  r.field("instantiateObjectPlacement", &TimedUnlockerView::instantiateObjectPlacement);
  r.field("nextRewardDaysFormatOneDay", &TimedUnlockerView::nextRewardDaysFormatOneDay);
  r.field("nextRewardDaysFormatGeneric", &TimedUnlockerView::nextRewardDaysFormatGeneric);
  r.field("nextRewardTime", &TimedUnlockerView::nextRewardTime);
  r.method("UpdateDescriptionText", &TimedUnlockerView::UpdateDescriptionText);
  r.method("ClearObjects", &TimedUnlockerView::ClearObjects);
}

void TimedUnlockerView::onEnable() {
  TimedUnlocker* owner = unlocker.get();
  UpdateRewardDescription(owner ? owner->Reward() : nullptr);
  // The text has just been written, so the next refresh waits a full delay.
  lastTextUpdate = Time::unscaledTime();
}

void TimedUnlockerView::onDisable() { ClearObjects(); }

void TimedUnlockerView::update() {
  const double now = Time::unscaledTime();
  if (now - lastTextUpdate <= TEXT_UPDATE_DELAY) return;
  lastTextUpdate = now;
  UpdateDescriptionText();
}

void TimedUnlockerView::UpdateRewardDescription(const std::shared_ptr<CommonContainer>& container) {
  auto* items = dynamic_cast<ItemContainer*>(container.get());
  ItemPtr item = items ? items->_item() : nullptr;
  // A null container and one that holds no item both end up here, since the cast of null is null.
  if (!item) {
    ClearObjects();
    return;
  }
  rewardObjectId = item->_data().getString("iconObject", "");
  rewardName = item->_data().getString("title", "");
  if (!rewardObjectId.empty())
    if (GameObject* shown = ObjectPooler::getObject(rewardObjectId)) {
      // Kept so that ClearObjects can hand this same object back to the pool.
      instantiateObjectPoolReference = shown;
      if (PlacementReference* placement = instantiateObjectPlacement.get()) placement->setPlacementFor(shown, 1);
    }
  UpdateDescriptionText();
}

void TimedUnlockerView::UpdateDescriptionText() {
  TimedUnlocker* owner = unlocker.get();
  TimedAccess* gate = owner ? owner->timer.get() : nullptr;
  Timer* held = gate ? gate->_accessTimer() : nullptr;
  Text* shown = nextRewardDescription.get();
  // Until the gate has claimed its timer there is no wait to tell; the text stays as it is and
  // update tries again after the next delay.
  if (!held || !shown) return;
  const double left = held->_secsLeft();
  if (!roundUpToDays) {
    shown->setText(
        StringTemplate::fillNumbered(nextRewardTime, {rewardName, timeFormat.getStringFromSecs(left, showTimeUnits)}));
    return;
  }
  // A wait past any clock's reach still counts whole days that fit an int.
  const int days = int(std::ceil(std::clamp(left, 0.0, 1e9) / 86400.0));
  // 90000 seconds left is 1.04 days, rounded up to 2 and told with the generic text; exactly 86400
  // gives 1 and the one-day text. Zero seconds gives 0 days, also with the generic text.
  shown->setText(StringTemplate::fillNumbered(days == 1 ? nextRewardDaysFormatOneDay : nextRewardDaysFormatGeneric,
                                              {rewardName, std::to_string(days)}));
}

// Dropping the reference after the return makes a repeated call harmless: the pool does not get
// the same object twice.
void TimedUnlockerView::ClearObjects() {
  if (GameObject* shown = instantiateObjectPoolReference.get()) ObjectPooler::returnObject(shown);
  instantiateObjectPoolReference = nullptr;
  if (Text* text = nextRewardDescription.get()) text->setText("");
}
