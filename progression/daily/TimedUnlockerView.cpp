#include "progression/daily/TimedUnlockerView.h"

#include <cmath>

#include "economy/containers/ItemContainer.h"
#include "economy/items/Item.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/core/ObjectPooler.h"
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

namespace {
// Fills "{0}" and "{1}" of a format.
std::string format(std::string text, const std::string& first, const std::string& second) {
  for (auto [key, value] : {std::pair<const char*, const std::string*>{"{0}", &first}, {"{1}", &second}})
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value->size()))
      text.replace(at, 3, *value);
  return text;
}
}  // namespace

void TimedUnlockerView::onEnable() {
  TimedUnlocker* owner = unlocker.get();
  UpdateRewardDescription(owner ? owner->Reward() : nullptr);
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
  if (!item) {
    ClearObjects();
    return;
  }
  rewardObjectId = item->_data().getString("iconObject", "");
  rewardName = item->_data().getString("title", "");
  if (!rewardObjectId.empty())
    if (GameObject* shown = ObjectPooler::getObject(rewardObjectId)) {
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
  if (!held || !shown) return;
  const double left = held->_secsLeft();
  if (!roundUpToDays) {
    shown->setText(format(nextRewardTime, rewardName, timeFormat.getStringFromSecs(left, showTimeUnits)));
    return;
  }
  const int days = int(std::ceil(left / 86400.0));
  shown->setText(format(days == 1 ? nextRewardDaysFormatOneDay : nextRewardDaysFormatGeneric, rewardName,
                        std::to_string(days)));
}

void TimedUnlockerView::ClearObjects() {
  if (GameObject* shown = instantiateObjectPoolReference.get()) ObjectPooler::returnObject(shown);
  instantiateObjectPoolReference = nullptr;
  if (Text* text = nextRewardDescription.get()) text->setText("");
}
