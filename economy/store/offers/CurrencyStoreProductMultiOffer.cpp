#include "economy/store/offers/CurrencyStoreProductMultiOffer.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CurrencyStoreProductMultiOffer) {
  r.field("productIds", &CurrencyStoreProductMultiOffer::productIds);
  r.field("currentProductIndex", &CurrencyStoreProductMultiOffer::currentProductIndex);
}

// Nothing is looked up at creation: the first enable picks the first entry.
void CurrencyStoreProductMultiOffer::awake() { CachedBehaviour::awake(); }

void CurrencyStoreProductMultiOffer::onEnable() {
  CurrencyStoreProductSingleOffer::onEnable();
  if (productIds.empty()) return;
  const int count = int(productIds.size());
  currentProductIndex = ((currentProductIndex + 1) % count + count) % count;
  productId = productIds[size_t(currentProductIndex)];
  lookUp();
}

// Enabled before the stores built their tiles (the scene's first frame): the same entry again.
void CurrencyStoreProductMultiOffer::start() {
  if (!currentProduct && !productIds.empty() && currentProductIndex >= 0) lookUp();
}
