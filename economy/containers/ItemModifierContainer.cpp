/*
 * Treats a container's content as an item modifier through a checked cast, so content of another
 * kind, or none, can neither be applied nor delivered.
 */
#include "economy/containers/ItemModifierContainer.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(ItemModifierContainer) {}

std::shared_ptr<ItemModifier> ItemModifierContainer::_itemModifier() {
  return std::dynamic_pointer_cast<ItemModifier>(getContent());
}

bool ItemModifierContainer::canBeApplied() {
  auto modifier = _itemModifier();
  return modifier && modifier->canBeApplied();
}

ItemPtr ItemModifierContainer::addToTarget() {
  auto modifier = _itemModifier();
  if (!modifier) return nullptr;
  modifier->applyToTargetItem();
  return modifier;
}
