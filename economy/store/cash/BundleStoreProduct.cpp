/*
 * Delivers a bundle by sending its contents back through Storefronts::broadcastProductPurchase,
 * one purchase per content id. While the loop runs, _bundleLines points at a list local to the
 * call, which gathers the receipt lines. Afterwards the lines go to the enclosing bundle or into
 * one message box. The tile's texts are set up separately, in start and showPurchaseInfo.
 */
#include "economy/store/cash/BundleStoreProduct.h"

#include "economy/cashier/Cashier.h"
#include "economy/store/Storefronts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "framework/data/JSONTransferrable.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(BundleStoreProduct) {
  r.field("productIDs", &BundleStoreProduct::productIDs).transfer();
  r.field("extraInfo", &BundleStoreProduct::extraInfo).transfer();
  r.field("cashDisplay", &BundleStoreProduct::cashDisplay);
  r.field("extraInfoRoot", &BundleStoreProduct::extraInfoRoot);
  r.field("extraInfoText", &BundleStoreProduct::extraInfoText);
  r.field("purchaseInfoView", &BundleStoreProduct::purchaseInfoView);
  r.field("hideIfPurchased", &BundleStoreProduct::hideIfPurchased);
  r.method("showPurchaseInfo", &BundleStoreProduct::showPurchaseInfo);
}
TW_TRANSFERRABLE(BundleStoreProduct);

void BundleStoreProduct::start() {
  if (StaticCommodityValueDisplay* d = cashDisplay.get()) d->setTo(&cashPrice);
  updateDescription();
  if (GameObject* root = extraInfoRoot.get()) root->setActive(!extraInfo.empty());
  if (Text* t = extraInfoText.get(); t && !extraInfo.empty()) t->setText(extraInfo);
}

// The description found on the first call is kept as the template and passed back in on later
// calls, so repeated calls start from the same text and not from an earlier result.
void BundleStoreProduct::updateDescription() {
  if (!descriptionTemplate) descriptionTemplate = _description();
  _description(*descriptionTemplate);
}

void BundleStoreProduct::showPurchaseInfo() {
  updateDescription();
  purchaseInfoView.fillTemplates("title", _title(), "description", _description());
  purchaseInfoView.setImage(iconSprite());
  purchaseInfoView.open();
}

bool BundleStoreProduct::completePurchase(const CompletedPurchase& product) {
  if (!hasCashPrice()) return false;
  Storefronts* stores = Storefronts::i();
  PurchaseService* service = Services::purchases();
  // The contents' receipts make one receipt of the bundle, at the bundle's price: the player
  // paid once. A bundle inside a bundle adds its lines to the outer one.
  std::vector<std::string> lines;
  // Saving the previous pointer makes nesting work like a stack. The list is local, so the pointer
  // must be put back before this method returns; an early return inside the loop would leave it
  // dangling.
  std::vector<std::string>* outer = _bundleLines;
  _bundleLines = &lines;
  for (const std::string& id : productIDs) {
    if (id == cashPrice.id) {
      Log::error(cat("BundleStoreProduct: ", id, " lists itself; that content is skipped"));
      continue;
    }
    // Both instances are needed, one to know the content and one to deliver it; if either is
    // missing, the ids are skipped with a warning.
    const PurchaseProduct* content = service ? service->product(id) : nullptr;
    if (!stores || !content) {
      Log::warning("BundleStoreProduct: Could not complete item delivery for item: " + id);
      continue;
    }
    // A restored bundle was delivered before: its coins and other consumables were paid then,
    // only what is owned for good is handed over again.
    if (product.restored && content->consumable) continue;
    // Each content is its own delivery, under a transaction of its own within the bundle's.
    CompletedPurchase part{id, product.transactionId.empty() ? std::string() : product.transactionId + "/" + id};
    // The flag travels with the part so that a nested bundle also leaves out its consumables on a
    // restore. For transaction T1 and content gems the part carries T1/gems, while an empty
    // transaction stays empty.
    part.restored = product.restored;
    stores->broadcastProductPurchase(part);
  }
  _bundleLines = outer;
  if (outer) outer->insert(outer->end(), lines.begin(), lines.end());
  else if (!product.restored) openReceipt(lines);
  if (Analytics::hasInstance()) Analytics::i()->customEvent("BundleStoreProductCompleted", "productId", cashPrice.id);
  if (hideIfPurchased) gameObject()->setActive(false);
  return true;
}

void BundleStoreProduct::openReceipt(const std::vector<std::string>& lines) {
  Cashier* cashier = Cashier::i();
  if (!cashier) return;
  // Three lines A, B and C are joined as "A, B and C", two as "A and B"; a single line stands
  // alone and an empty list gives an empty text.
  std::string contents;
  for (size_t i = 0; i < lines.size(); ++i)
    contents += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + lines[i];
  MessageBoxView& box = cashier->purchasedBundleMessage;
  box.fillTemplates("title", _title(), "contents", contents, "price", priceText());
  if (iconImage) box.setImage(iconSprite());
  // The box belongs to the cashier and outlives this receipt, so a value display left in it is
  // cleared first.
  box.clearValueDisplay();
  // The contents are handed out by now, so a box that does not open is logged and changes nothing
  // about the delivery.
  if (!box.open()) Log::warning(cat("BundleStoreProduct: no message box for the receipt of ", cashPrice.id));
}
