#pragma once
// Queries over several inventories and their catalogs by player level.
#include <memory>
#include <vector>

#include "economy/inventory/Inventory.h"
#include "engine/core/Behaviour.h"

class ItemContainer;

class InventorySet : public engine::Behaviour {
  TW_CLASS(InventorySet, engine::Behaviour)
public:
  // The inventories asked, in order.
  std::vector<engine::Ref<Inventory>> inventories;

  // Catalog items of every inventory whose "availableFromLevel" equals the level, inventory by
  // inventory in catalog order.
  std::vector<ItemPtr> getCatalogItemsForLevel(int level) const;
  // The same items, each in a new container from the inventory's catalog into the inventory.
  std::vector<std::shared_ptr<ItemContainer>> getCatalogItemsInContainersForLevel(int level) const;
};
