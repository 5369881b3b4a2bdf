#pragma once
// Hides its object on the tiles of the listed items.
#include <string>
#include <vector>

#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Behaviour.h"

class DisableForItems : public engine::Behaviour {
  TW_CLASS(DisableForItems, engine::Behaviour)
public:
  // The tile whose item is checked.
  engine::Ref<InventoryItemListing> listing;
  // Checks at start.
  bool disableOnStart = true;
  // The item ids whose tiles hide the object.
  std::vector<std::string> disableIds;

  void start() override;
  void disableIfNeeded();
  bool hasDisabledItem() const;
};
