/*
 * Shows one currency tile of a cash store in a widget of its own and buys through that tile.
 * lookUp() finds the tile, keeps it in currentProduct and copies its looks; awake() calls it, and
 * start() repeats it only when nothing was found. update() then compares the tile's handout with
 * _shownAmount, and buy() gets its tile from product(), which looks again when the old one is
 * gone.
 */
#include "economy/store/offers/CurrencyStoreProductSingleOffer.h"

#include "economy/store/cash/CashStorefront.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"

using namespace engine;

TW_REGISTER(CurrencyStoreProductSingleOffer) {
  r.field("productId", &CurrencyStoreProductSingleOffer::productId);
  r.field("storefront", &CurrencyStoreProductSingleOffer::storefront);
  r.field("cashDisplay", &CurrencyStoreProductSingleOffer::cashDisplay);
  r.field("amountDisplay", &CurrencyStoreProductSingleOffer::amountDisplay);
  r.field("purchaseStartedEvent", &CurrencyStoreProductSingleOffer::purchaseStartedEvent);
  r.method("buy", &CurrencyStoreProductSingleOffer::buy);
}

void CurrencyStoreProductSingleOffer::awake() {
  ItemListing::awake();
  lookUp();
}

// The stores build their tiles when the scene starts, after the widgets awoke.
void CurrencyStoreProductSingleOffer::start() {
  if (!currentProduct) lookUp();
}

bool CurrencyStoreProductSingleOffer::lookUp() {
  CashStorefront* store = storefront.get();
  auto* tile = store ? dynamic_cast<CurrencyStoreProduct*>(store->getCashProductWithId(productId)) : nullptr;
  // Stored even when null, so a failed search also forgets the former tile; the widget's texts and
  // picture stay as they were.
  currentProduct = Ref<CurrencyStoreProduct>(tile);
  if (!tile) return false;
  _title(tile->_title());
  if (Image* image = iconImage.get()) image->sprite = tile->iconSprite();
  if (StaticCommodityValueDisplay* d = cashDisplay.get()) d->setTo(&tile->cashPrice);
  showAmount(*tile);
  return true;
}

void CurrencyStoreProductSingleOffer::showAmount(const CurrencyStoreProduct& tile) {
  const CurrencyValue handout = tile.handout();
  _shownAmount = handout._amount();
  _description(tile._description());
  if (CurrencyValueDisplay* d = amountDisplay.get()) d->setTo(&handout);
}

void CurrencyStoreProductSingleOffer::update() {
  CurrencyStoreProduct* tile = currentProduct.get();
  // If the shown amount is 100 and the tile now hands out 200, the amount and description are
  // copied again, and 200 becomes the new value to compare with.
  if (tile && !tile->gameObject()->isDestroyPending() && tile->handout()._amount() != _shownAmount) showAmount(*tile);
}

CurrencyStoreProduct* CurrencyStoreProductSingleOffer::product() {
  if (!currentProduct.get() || currentProduct->gameObject()->isDestroyPending()) lookUp();
  return currentProduct.get();
}

void CurrencyStoreProductSingleOffer::buy() {
  CurrencyStoreProduct* tile = product();
  if (!tile) {
    Log::warning(cat("CurrencyStoreProductSingleOffer: no package ", productId, " in the store; nothing to buy"));
    return;
  }
  // Only a purchase handed to the service is a started one (the tile logs why it is not).
  const bool handed = Services::purchases() && tile->hasCashPrice();
  // The event comes after the tile's buy() and tells of a started purchase, not of a successful
  // one.
  tile->buy();
  if (handed) purchaseStartedEvent.invoke();
}
