#pragma once
// A container that raises the stacked "amount" in the state of the held item instead of
// delivering a new instance.
#include "economy/containers/ItemContainer.h"

class ItemAmountContainer : public ItemContainer {
  TW_CLASS(ItemAmountContainer, ItemContainer)
public:
  // State key of the stacked amount.
  static constexpr const char* AMOUNT_FIELDKEY = "amount";

  // How much delivery adds (not transferred).
  int amount = 0;
  void SetAmount(int a) { amount = a; }
  int GetAmount() const { return amount; }

  // Raises the held item's "amount" and flags the inventory for writing; null without a held item.
  ItemPtr addToTarget() override;
  // A target inventory is set and holds the item.
  bool couldBeAddedToTarget() override;
};
