/*
 * Mirrors one bundle tile of the cash store in a widget placed elsewhere and passes the widget's
 * buttons on to that tile. Drawing, the visibility decision and both button handlers reach the
 * tile through target(), which caches it in targetProduct and asks the store again once it is
 * gone. onEnable() draws and then switches hideRoot; start() drops the cached tile first and then
 * does both again.
 */
#include "economy/store/offers/BundleStoreProductPromo.h"

#include "economy/store/cash/BundleStoreProduct.h"
#include "economy/store/cash/CashStorefront.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/Services.h"

using namespace engine;

TW_REGISTER(BundleStoreProductPromo) {
  r.field("hideRoot", &BundleStoreProductPromo::hideRoot);
  r.field("title", &BundleStoreProductPromo::title);
  r.field("price", &BundleStoreProductPromo::price);
  r.field("icon", &BundleStoreProductPromo::icon);
  r.field("limitter", &BundleStoreProductPromo::limitter);
  r.field("targetStore", &BundleStoreProductPromo::targetStore);
  r.field("targetProductId", &BundleStoreProductPromo::targetProductId);
  r.field("replaceTitle", &BundleStoreProductPromo::replaceTitle);
  r.method("showPurchaseInfo", &BundleStoreProductPromo::showPurchaseInfo);
  r.method("buy", &BundleStoreProductPromo::buy);
}

// The store rebuilds its tiles when it opens: a promoted tile that is gone is looked up again.
BundleStoreProduct* BundleStoreProductPromo::target() {
  // A tile that waits to be destroyed can still be reached through the Ref, so its pending flag is
  // tested as well.
  BundleStoreProduct* tile = targetProduct.get();
  if (tile && !tile->gameObject()->isDestroyPending()) return tile;
  CashStorefront* store = targetStore.get();
  // An id that names another kind of product fails the cast and counts as no bundle, so callers
  // have only null to test for.
  tile = store ? dynamic_cast<BundleStoreProduct*>(store->getCashProductWithId(targetProductId)) : nullptr;
  targetProduct = Ref<BundleStoreProduct>(tile);
  return tile;
}

void BundleStoreProductPromo::start() {
  targetProduct = Ref<BundleStoreProduct>();
  draw();
  // Enabled before the stores built their tiles (the scene's first frame): decided again now.
  if (GameObject* root = hideRoot.get(); root && isActiveAndEnabled()) root->setActive(shouldShow());
}

void BundleStoreProductPromo::draw() {
  BundleStoreProduct* tile = target();
  // Without a tile the widget keeps what it drew last; hiding it is left to shouldShow().
  if (!tile) return;
  if (Text* t = title.get(); t && replaceTitle) t->setText(tile->_title());
  if (Image* i = icon.get()) i->sprite = tile->iconSprite();
  if (StaticCommodityValueDisplay* d = price.get()) d->setTo(&tile->cashPrice);
}

bool BundleStoreProductPromo::shouldShow() {
  BundleStoreProduct* tile = target();
  if (!tile || !tile->hasCashPrice()) return false;
  // Without a purchase service the ownership cannot be asked, and the bundle counts as not owned.
  if (PurchaseService* service = Services::purchases(); service && service->owns(tile->_productId())) return false;
  return !limitter.isLimited(false);
}

void BundleStoreProductPromo::onEnable() {
  draw();
  if (GameObject* root = hideRoot.get()) root->setActive(shouldShow());
}

void BundleStoreProductPromo::showPurchaseInfo() {
  if (BundleStoreProduct* tile = target()) tile->showPurchaseInfo();
  else Log::warning(cat("BundleStoreProductPromo: no bundle ", targetProductId, " to show"));
}

void BundleStoreProductPromo::buy() {
  if (BundleStoreProduct* tile = target()) tile->buy();
  else Log::warning(cat("BundleStoreProductPromo: no bundle ", targetProductId, " to buy"));
}
