#pragma once
// Applies one item modification to the item of a tile, optionally with a value the player
// types into a message box (only a confirmed, non-empty value is applied).
#include "economy/items/ItemModifier.h"
#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Behaviour.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class ItemModifierComponent : public engine::Behaviour {
  TW_CLASS(ItemModifierComponent, engine::Behaviour)
public:
  // The change made.
  ItemModifier::Modification modification;
  // Asks for the value.
  MessageBoxView valueAskingView;
  // The tile whose item is changed.
  engine::Ref<InventoryItemListing> applyToListing;
  // The item changed (the tile's owned item when this one is missing or a prototype).
  ItemPtr item;

  void start() override;
  // Applies the modification to an owned item and marks its inventory changed.
  void apply();
  // Opens the value question; its OK hands the typed text to userInputtedValue.
  void askForValue();
  // Only OK with a non-empty text sets the value and applies; anything else changes nothing.
  void userInputtedValue(MessageBox::Result result);

private:
  void takeTileItem();
};
