/*
 * Sells a stored on/off setting, and that setting is itself the record of ownership: purchase and
 * updateInfo read it through isOwned, and deliver turns it on. With an in-game price, purchase
 * pays and calls deliver at once. With a cash price it calls buy, and delivery comes later through
 * completePurchase.
 */
#include "economy/store/cash/BooleanStoreProduct.h"

#include "economy/cashier/Cashier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(BooleanStoreProduct) {
  r.field("currencyPrice", &BooleanStoreProduct::currencyPrice).transfer();
  r.field("buyButton", &BooleanStoreProduct::buyButton);
  r.field("ownerInfo", &BooleanStoreProduct::ownerInfo);
  r.field("targetSetting", &BooleanStoreProduct::targetSetting).transfer();
  r.field("cashDisplay", &BooleanStoreProduct::cashDisplay);
  r.field("currencyDisplay", &BooleanStoreProduct::currencyDisplay);
  r.method("purchase", &BooleanStoreProduct::purchase);
  r.method("updateInfo", &BooleanStoreProduct::updateInfo);
}
TW_TRANSFERRABLE(BooleanStoreProduct);

void BooleanStoreProduct::start() { updateInfo(); }

void BooleanStoreProduct::updateInfo() {
  if (StaticCommodityValueDisplay* d = cashDisplay.get()) {
    d->gameObject()->setActive(hasCashPrice());
    if (hasCashPrice()) d->setTo(&cashPrice);
  }
  if (CurrencyValueDisplay* d = currencyDisplay.get()) {
    d->gameObject()->setActive(currencyPrice._amount() > 0);
    if (currencyPrice._amount() > 0) d->setTo(&currencyPrice);
  }
  bool owned = isOwned();
  if (GameObject* b = buyButton.get()) b->setActive(!owned);
  if (GameObject* o = ownerInfo.get()) o->setActive(owned);
}

void BooleanStoreProduct::purchase() {
  if (isOwned()) {
    Log::error("Error in logic, user already has this boolean value: " + targetSetting.toString());
    return;
  }
  // The in-game price takes precedence when both are set. A payment that fails ends here too, with
  // nothing delivered, and does not fall through to the real-money purchase.
  if (currencyPrice._amount() > 0) {
    CurrencyValue price(&currencyPrice);
    if (price.decFromTarget(true)) deliver();
    return;
  }
  if (hasCashPrice()) buy();
}

// Ownership is not tested here, so a repeated or restored purchase sets the switch to true again
// and still reports success.
bool BooleanStoreProduct::completePurchase(const CompletedPurchase&) {
  if (!hasCashPrice()) return false;
  deliver();
  return true;
}

void BooleanStoreProduct::deliver() {
  targetSetting.setBool(true);
  targetSetting.setAsChanged();
  updateInfo();
  // The setting is stored and the tile refreshed by now, so without a cashier or a receipt of its
  // own the buyer misses just the message box.
  Cashier* cashier = Cashier::i();
  if (!cashier || !ownReceipt(_title())) return;
  MessageBoxView& box = cashier->_purchasedFeatureMessage();
  std::string price = currencyPrice._amount() > 0 ? currencyPrice.getAmountString(true) : priceText();
  box.fillTemplates("title", _title(), "price", price);
  if (iconImage) box.setImage(iconSprite());
  box.open();
}
