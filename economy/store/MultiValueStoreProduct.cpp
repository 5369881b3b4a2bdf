/*
 * Shows a price and a set of values once at start, and offers the whole set to the Cashier as one
 * purchase at that one price.
 */
#include "economy/store/MultiValueStoreProduct.h"

#include "economy/cashier/Cashier.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(MultiValueStoreProduct) {
  r.field("price", &MultiValueStoreProduct::price).transfer();
  r.field("items", &MultiValueStoreProduct::items).transfer();
  r.field("multiValueDisplay", &MultiValueStoreProduct::multiValueDisplay);
  r.field("priceDisplay", &MultiValueStoreProduct::priceDisplay);
  r.method("purchase", &MultiValueStoreProduct::purchase);
}
TW_TRANSFERRABLE(MultiValueStoreProduct);

void MultiValueStoreProduct::start() {
  if (CurrencyValueDisplay* d = priceDisplay.get()) d->setTo(&price);
  if (MultiValueDisplay* d = multiValueDisplay.get()) d->setTo(items);
}

bool MultiValueStoreProduct::purchase() {
  // Logged before the Cashier is looked up, so an attempt that fails leaves a trace too.
  Log::info(cat("Customer wants to purchase ", _title(), " with ", price.getAmountString(false)));
  Cashier* cashier = Cashier::i();
  if (!cashier) {
    Log::error(cat("MultiValueStoreProduct: no Cashier in the scene; ", _title(), " cannot be bought"));
    return false;
  }
  // The Cashier's answer is returned unchanged. Unlike the commodity tile, this one passes no
  // callback for a retry.
  return cashier->tryToPurchase(items, price, _title(), iconSprite());
}
