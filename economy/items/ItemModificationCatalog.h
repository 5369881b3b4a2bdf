#pragma once
// A catalog whose records are item modifiers.
#include <memory>

#include "economy/inventory/Catalog.h"
#include "economy/items/ItemModifier.h"

class ItemModificationCatalog : public Catalog {
  TW_CLASS(ItemModificationCatalog, Catalog)
public:
  // The modifier at the position; null (logged) outside the list or when the item is no modifier.
  std::shared_ptr<ItemModifier> getItemModifierAt(int index) const;
  // The first modifier with the id; null when there is none.
  std::shared_ptr<ItemModifier> getItemModifierWithId(std::string_view id) const;
  // How many of its items are modifiers that can be applied now.
  int getAmountOfApplicableModificators() const;
};
