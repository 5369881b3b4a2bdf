#pragma once
// A plain list of given items: one row per item, its title, description and icon filled from
// the item's record.
#include <vector>

#include "economy/items/Item.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ItemsDisplay : public engine::Behaviour {
  TW_CLASS(ItemsDisplay, engine::Behaviour)
public:
  // Parent of the rows.
  engine::Ref<engine::GameObject> itemGrid;
  // Row template holding an ItemListing.
  engine::Ref<engine::GameObject> itemDisplayPrototype;

  // The rows under itemGrid.
  int Count() const;
  // Replaces the rows by one per item, in list order.
  void initWith(const std::vector<ItemPtr>& items);
  void add(const ItemPtr& item);
  void removeAll();
};
