#pragma once
// One row of the upgrade screen: a leveled value's texts from its own data record, its next
// price and upgrade button, the countdown of a step under way, its level, and a notice while
// it leads the item's other values too far to step up.
#include <memory>
#include <string>

#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/TimerDisplay.h"
#include "economy/items/LeveledValue.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"

class LeveledValueListing : public ItemListing {
  TW_CLASS(LeveledValueListing, ItemListing)
public:
  // Set by the screen (the item is kept alive with it).
  LeveledValue* leveledValue = nullptr;
  engine::Ref<CurrencyValueDisplay> priceDisplay;
  engine::Ref<TimerDisplay> timerDisplay;
  engine::Ref<engine::Slider> progressionSlider;
  engine::Ref<engine::Text> levelIndexInfo;
  engine::Ref<engine::Text> levelDescription;
  engine::Ref<engine::GameObject> upgradeButton;
  engine::Ref<engine::GameObject> imbalanceInfo;
  // Put before the level numbers.
  std::string levelTextPrefix;

  void start() override;
  void onEnable() override;
  void onDisable() override;

  LeveledValue* _leveledValue() const { return leveledValue; }
  void _leveledValue(LeveledValue* value, std::shared_ptr<Item> owner);

  void updateInfo();
  // Bound to the upgrade button.
  void startUpgrade();
  void leveledValueChanged(LeveledValue* value);

private:
  void refreshAfterChange();
  void listen();
  std::shared_ptr<Item> _owner;
  engine::Subscription _changed;
};
