/*
 * Narrows catalog lookups to item modifiers and counts those that still have something to change
 * on their target.
 */
#include "economy/items/ItemModificationCatalog.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(ItemModificationCatalog) {}

std::shared_ptr<ItemModifier> ItemModificationCatalog::getItemModifierAt(int index) const {
  return getItemAt<ItemModifier>(index);
}

std::shared_ptr<ItemModifier> ItemModificationCatalog::getItemModifierWithId(std::string_view id) const {
  // Only the one item found by id is cast, so null also results when that item is of another
  // class.
  return std::dynamic_pointer_cast<ItemModifier>(getItemWithId(id));
}

int ItemModificationCatalog::getAmountOfApplicableModificators() const {
  int n = 0;
  for (const ItemPtr& item : items)
    if (auto m = std::dynamic_pointer_cast<ItemModifier>(item); m && m->canBeApplied()) ++n;
  return n;
}
