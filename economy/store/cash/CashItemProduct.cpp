/*
 * Shows a catalog item with its title and real-money price, and hands it into targetInventory once
 * the purchase completes. Display, product matching and delivery each go through ensureItem(), so
 * the item is resolved whichever of them runs first. A delivery passes the item to the Cashier,
 * then opens a receipt box unless a bundle is collecting the lines, and reports the product id to
 * the store.
 */
#include "economy/store/cash/CashItemProduct.h"

#include "economy/cashier/Cashier.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/store/cash/CashStorefront.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(CashItemProduct) {
  r.field("itemId", &CashItemProduct::itemId).transfer();
  r.field("targetInventory", &CashItemProduct::targetInventory).transfer();
  r.field("sourceCatalog", &CashItemProduct::sourceCatalog).transfer();
  r.field("cashDisplay", &CashItemProduct::cashDisplay);
  r.field("getText", &CashItemProduct::getText);
  r.field("getTextTemplate", &CashItemProduct::getTextTemplate);
  r.method("updateInfo", &CashItemProduct::updateInfo);
}
TW_TRANSFERRABLE(CashItemProduct);

// The flag is set before the lookup, so a missing catalog or unknown itemId is logged once and
// item stays null; changing itemId or sourceCatalog afterwards has no effect here.
void CashItemProduct::ensureItem() {
  if (_lookedUp) return;
  _lookedUp = true;
  Catalog* catalog = sourceCatalog.get();
  item = catalog ? catalog->getItemWithId(itemId) : nullptr;
  if (!item) Log::error(cat("CashItemProduct: ", itemId, " is not in the catalog"));
}

void CashItemProduct::start() { updateInfo(); }

bool CashItemProduct::isProduct(std::string_view productId) {
  ensureItem();
  return CashProduct::isProduct(productId);
}

void CashItemProduct::updateInfo() {
  ensureItem();
  if (StaticCommodityValueDisplay* d = cashDisplay.get()) {
    d->gameObject()->setActive(true);
    d->setTo(&cashPrice);
  }
  // Without an item the template is still filled, with an empty title.
  if (Text* t = getText.get())
    t->setText(StringTemplate::fill(getTextTemplate, "title", item ? item->_data().getString("title", "") : ""));
}

bool CashItemProduct::completePurchase(const CompletedPurchase& product) {
  if (!hasCashPrice()) return false;
  ensureItem();
  Cashier* cashier = Cashier::i();
  Inventory* inv = targetInventory.get();
  if (!item || !inv || !cashier) {
    Log::error(cat("CashItemProduct: ", product.productId, " cannot be handed out (no item, inventory or Cashier)"));
    return false;
  }
  // Already held as many as the item allows: delivered before (a restore); nothing to add.
  if (!inv->couldBeAdded(item.get())) return true;
  bool added = cashier->handOut(item, inv, false) != nullptr;
  // The order of the two tests matters: inside a bundle ownReceipt() also appends the title to the
  // bundle's lines, so it must run only for an item that was really handed out.
  if (added && ownReceipt(item->_data().getString("title", ""))) {
    // The hand-out's box with the price filled too: the confirmation box is shared with the
    // purchases, whose texts name what was paid.
    MessageBoxView& box = cashier->_purchasedMessage();
    box.fillTemplates("title", item->_data().getString("title", ""), "price", priceText());
    box.setImage(item->_data().getString("icon", ""));
    box.clearValueDisplay();
    box.open();
  }
  tellStorePurchased(product.productId);
  return added;
}
