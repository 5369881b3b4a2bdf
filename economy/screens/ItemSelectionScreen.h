#pragma once
// The inventory screen that chooses the active item: owned items are selectable, missing ones
// are to get, modifiers without a target are previews.
#include "economy/screens/InventoryScreen.h"

class QuickCashStorefront;

class ItemSelectionScreen : public InventoryScreen {
  TW_CLASS(ItemSelectionScreen, InventoryScreen)
public:
  using ItemSelectedEvent = engine::Event<ItemPtr>;
  // Given to every tile: where its items are sold for real money.
  engine::Ref<QuickCashStorefront> quickCashStorefront;
  // Fired with the chosen item (scene listeners get no argument: they read lastSelectedItem,
  // or call activateLastSelectedItem).
  ItemSelectedEvent itemSelectedEvent;
  // The item chosen last.
  ItemPtr lastSelectedItem;

  void onEnable() override;

  ItemSelectedEvent& _itemSelectedEvent() { return itemSelectedEvent; }
  const ItemPtr& _lastSelectedItem() const { return lastSelectedItem; }
  void _lastSelectedItem(ItemPtr to) { lastSelectedItem = std::move(to); }

  // Attached to every tile's selection.
  void userSelectedItem(const ItemPtr& item);
  // Makes lastSelectedItem the inventory's active item (the usual listener of the event).
  void activateLastSelectedItem();

protected:
  void forEachInventoryItemListing(InventoryItemListing* tile, const ItemPtr& item, bool owned) override;
};
