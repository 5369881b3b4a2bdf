/*
 * Draws a commodity tile and passes its sale to the Cashier, which gets the amount, the price and
 * the three flags that decide how the amount is applied. The tile is drawn once at start. After a
 * purchase attempt at an ad-currency price it is redrawn every second until it is disabled.
 */
#include "economy/store/CommodityStoreProduct.h"

#include "economy/cashier/Cashier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(CommodityStoreProduct) {
  r.field("price", &CommodityStoreProduct::price).transfer();
  r.field("amount", &CommodityStoreProduct::amount).transfer();
  r.field("completeRefill", &CommodityStoreProduct::completeRefill).transfer();
  r.field("cropAmountToMax", &CommodityStoreProduct::cropAmountToMax).transfer();
  r.field("addMaxAmount", &CommodityStoreProduct::addMaxAmount).transfer();
  r.field("valueDisplay", &CommodityStoreProduct::valueDisplay);
  r.field("amountDisplay", &CommodityStoreProduct::amountDisplay);
  r.method("purchase", &CommodityStoreProduct::purchase);
  r.method("updateInfo", &CommodityStoreProduct::updateInfo);
}
TW_TRANSFERRABLE(CommodityStoreProduct);

void CommodityStoreProduct::start() { updateInfo(); }

void CommodityStoreProduct::onDisable() {
  ItemListing::onDisable();
  cancelInvoke("updateInfo");
}

void CommodityStoreProduct::updateInfo() {
  if (CurrencyValueDisplay* d = valueDisplay.get()) d->setTo(&price);
  CommodityValueDisplay* shown = amountDisplay.get();
  if (!shown) return;
  bool plain = !completeRefill && !addMaxAmount;
  shown->gameObject()->setActive(plain);
  if (plain) shown->setTo(&amount);
}

bool CommodityStoreProduct::isPricedInAdCurrency() const {
  // Walking up the base types lets a class derived from AdCurrency count too. A price without a
  // commodity skips the loop and answers false.
  Commodity* c = price._commodity();
  // The ad-view currency belongs to a layer above; it is known here by its class name.
  for (const TypeInfo* t = c ? &c->type() : nullptr; t; t = t->base())
    if (t->name() == "AdCurrency") return true;
  return false;
}

bool CommodityStoreProduct::purchase() {
  Cashier* cashier = Cashier::i();
  if (!cashier) {
    Log::error(cat("CommodityStoreProduct: no Cashier in the scene; ", _title(), " cannot be bought"));
    return false;
  }
  // The retry may run after this tile is gone, so it holds a Ref and checks it instead of
  // capturing this.
  Ref<CommodityStoreProduct> self(this);
  bool bought = cashier->tryToPurchase(amount, price, cropAmountToMax, completeRefill, addMaxAmount, _title(),
                                       iconSprite(), "CommodityPurchase", [self] {
                                         if (CommodityStoreProduct* tile = self.get()) tile->purchase();
                                       });
  // This runs whether or not the purchase succeeded. Cancelling first keeps repeated attempts from
  // stacking several repeats.
  if (isPricedInAdCurrency()) {
    cancelInvoke("updateInfo");
    invokeRepeating("updateInfo", 1, 1);
  }
  return bought;
}
