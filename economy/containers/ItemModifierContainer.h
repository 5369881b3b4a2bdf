#pragma once
// A container whose content is an item modifier; delivery applies it to its target item.
#include <memory>

#include "economy/containers/ItemContainer.h"
#include "economy/items/ItemModifier.h"

class ItemModifierContainer : public ItemContainer {
  TW_CLASS(ItemModifierContainer, ItemContainer)
public:
  // The content as a modifier; null when it is none.
  std::shared_ptr<ItemModifier> _itemModifier();
  // The modifier can be applied now.
  bool canBeApplied();
  // Applies the modifier to its target item and returns it; null when it is none.
  ItemPtr addToTarget() override;
  // Delivery is possible while the modifier can be applied.
  bool couldBeAddedToTarget() override { return canBeApplied(); }
};
