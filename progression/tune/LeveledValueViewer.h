#pragma once
// Shows one leveled value (by id) of the item on the tile it sits on: its level's label, the
// level number and its share of the ladder.
#include <string>

#include "economy/items/LeveledValue.h"
#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class LeveledValueViewer : public engine::Behaviour {
  TW_CLASS(LeveledValueViewer, engine::Behaviour)
public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Text> levelInfo;
  engine::Ref<engine::Slider> progressionSlider;
  std::string valueId;
  bool updateOnStart = true;
  bool updateOnEnable = true;
  // Runtime: the value found and the tile it was found on (the tile keeps the item).
  LeveledValue* leveledValue = nullptr;
  engine::Ref<InventoryItemListing> listing;

  void start() override;
  void onEnable() override;
  void updateInfo();
};
