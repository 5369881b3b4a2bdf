#include "economy/containers/ItemAmountContainer.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(ItemAmountContainer) {}

ItemPtr ItemAmountContainer::addToTarget() {
  Inventory* inv = targetInventory.get();
  if (!inv) return nullptr;
  ItemPtr held = inv->getItemWithId(itemId);
  JSONParamizer* state = held ? held->_state() : nullptr;
  if (!state) return nullptr;
  state->addToInt(AMOUNT_FIELDKEY, amount);
  // The change event flags the inventory, so the new amount is written with the next frame.
  held->reportStateChange();
  return held;
}

bool ItemAmountContainer::couldBeAddedToTarget() { return hasItem(); }
