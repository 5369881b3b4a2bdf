/*
 * Turns the tiles of the inventory screen into choices. While tiles are set up, each gets a mode,
 * the cash storefront and a listener leading back to userSelectedItem; that stores the choice,
 * fires the screen's event and rebuilds.
 */
#include "economy/screens/ItemSelectionScreen.h"

#include "economy/items/ItemModifier.h"
#include "economy/store/cash/CashStorefront.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ItemSelectionScreen) {
  r.field("quickCashStorefront", &ItemSelectionScreen::quickCashStorefront);
  r.field("itemSelectedEvent", &ItemSelectionScreen::itemSelectedEvent);
  r.method("activateLastSelectedItem", &ItemSelectionScreen::activateLastSelectedItem);
}

void ItemSelectionScreen::onEnable() {
  // Resolved before the base class runs, so its enabling work already sees the current choice.
  if (Inventory* inv = inventory.get()) lastSelectedItem = inv->resolveMissingActiveItem();
  InventoryScreen::onEnable();
}

void ItemSelectionScreen::forEachInventoryItemListing(InventoryItemListing* tile, const ItemPtr& item, bool owned) {
  using Mode = InventoryItemListing::Mode;
  Mode mode = owned ? Mode::SELECT : Mode::GET;
  // Checked after ownership, so even an owned modifier without a target becomes a preview.
  if (auto* modifier = dynamic_cast<ItemModifier*>(item.get()); modifier && !modifier->hasTargetItem()) mode = Mode::PREVIEW;
  tile->setMode(mode);
  tile->quickCashStorefront = quickCashStorefront;
  // Clearing first keeps a tile that is set up again from reporting one choice twice.
  tile->itemSelectedEvent.removeAllListeners();
  // The listener holds a Ref and tests it when fired, so a screen that is gone is skipped.
  Ref<ItemSelectionScreen> self(this);
  tile->itemSelectedEvent.addPermanentListener([self](ItemPtr chosen) {
    if (ItemSelectionScreen* s = self.get()) s->userSelectedItem(chosen);
  });
  InventoryScreen::forEachInventoryItemListing(tile, item, owned);
}

void ItemSelectionScreen::userSelectedItem(const ItemPtr& item) {
  // Stored before the event fires because scene listeners read this field; the rebuild comes last
  // so it follows whatever they changed.
  lastSelectedItem = item;
  itemSelectedEvent.invoke(item);
  rebuild();
}

void ItemSelectionScreen::activateLastSelectedItem() {
  Inventory* inv = inventory.get();
  // An item that is not unique can be chosen, but is not made active here.
  if (!inv || !lastSelectedItem || !lastSelectedItem->_isUnique()) return;
  inv->setActiveItem(lastSelectedItem);
}
