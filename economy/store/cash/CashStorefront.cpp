/*
 * Keeps the lists of a store's real-money tiles and recomputes what depends on them after each
 * rebuild: package amounts, bonus percentages and visibility. Campaign changes run the same
 * afterRebuild() step, as does enabling the store when productsUpdated is set. Delivered purchases
 * come in through userPurchased(), which passes the matching currency package on to the campaigns.
 * The quick store adds its own tile list for finding and opening a single product, and closes
 * itself after a purchase.
 */
#include "economy/store/cash/CashStorefront.h"

#include <algorithm>

#include "economy/store/cash/CashCampaigns.h"
#include "economy/store/cash/CashProduct.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"
#include "framework/data/PrefsBundle.h"
#include "services/Attribution.h"

using namespace engine;

TW_REGISTER(CashStorefront) {
  r.field("packageSizeMultiplicator", &CashStorefront::packageSizeMultiplicator);
  r.field("settingsBundle", &CashStorefront::settingsBundle);
  r.field("campaigns", &CashStorefront::campaigns);
  r.field("closeTutorialsOnOpen", &CashStorefront::closeTutorialsOnOpen);
  r.method("activateCampaign", &CashStorefront::activateCampaign);
  r.method("deactivateCampaigns", &CashStorefront::deactivateCampaigns);
}
TW_TRANSFERRABLE(CashStorefront);

TW_REGISTER(QuickCashStorefront) { r.method("openWith", &QuickCashStorefront::openWith); }
TW_TRANSFERRABLE(QuickCashStorefront);

void CashStorefront::onEnable() {
  Storefront::onEnable();
  // The pending rebuild goes first, so that the loop below works on the current tiles. The call is
  // virtual, so a quick store refreshes its own list here too.
  if (productsUpdated) {
    afterRebuild();
    productsUpdated = false;
  }
  for (const Ref<CashProduct>& ref : cashProducts) {
    if (CashProduct* tile = ref.get()) tile->setVisibility(true);
    else Log::warning("Null product in list!!!");
  }
  if (Attribution::hasInstance()) Attribution::i()->markCoinStoreOpen();
}

// Walks up from the tile and stops at the store without testing the store itself. Running out of
// parents leaves t null, which means the tile is not under this store, and gives false.
bool CashStorefront::shownInStore(const Transform* t) const {
  for (; t && t != transform(); t = t->parent())
    if (!t->gameObject()->activeSelf()) return false;
  return t != nullptr;
}

void CashStorefront::afterRebuild() {
  // Both lists are rebuilt from nothing, leaving out tiles already marked for destruction, which
  // can still be found among the children.
  cashProducts.clear();
  currencyProducts.clear();
  for (CashProduct* tile : gameObject()->getComponentsInChildren<CashProduct>(true))
    if (!tile->gameObject()->isDestroyPending()) cashProducts.emplace_back(tile);
  // A tile counts when it is shown in the store, open or not: a campaign starting or an offer
  // buying a package while the store is closed must reach its packages too.
  for (CurrencyStoreProduct* tile : gameObject()->getComponentsInChildren<CurrencyStoreProduct>(true))
    if (!tile->gameObject()->isDestroyPending() && shownInStore(tile->transform()))
      currencyProducts.emplace_back(tile);

  if (!currencyProducts.empty()) {
    // Must come before the percentages, which use the multiplied amount. Each call starts again
    // from packageAmount, so repeated rebuilds do not compound the multiplier.
    for (const Ref<CurrencyStoreProduct>& ref : currencyProducts)
      if (CurrencyStoreProduct* tile = ref.get()) tile->setMultiplication(packageSizeMultiplicator);
    // Each currency's bonuses are counted from its smallest package (the first of equal ones).
    std::vector<Commodity*> currencies;
    for (const Ref<CurrencyStoreProduct>& ref : currencyProducts)
      if (CurrencyStoreProduct* tile = ref.get())
        if (std::find(currencies.begin(), currencies.end(), tile->packageAmount._commodity()) == currencies.end())
          currencies.push_back(tile->packageAmount._commodity());
    for (Commodity* currency : currencies) {
      CurrencyStoreProduct* base = nullptr;
      for (const Ref<CurrencyStoreProduct>& ref : currencyProducts)
        if (CurrencyStoreProduct* tile = ref.get(); tile && tile->packageAmount._commodity() == currency)
          if (!base || tile->packageAmount._amount() < base->packageAmount._amount()) base = tile;
      if (!base) continue;
      // The base's rate uses its unmultiplied package, so a campaign shows up as a bonus, even on
      // the base itself. With a base of 100 coins for 1.00, a package of 600 for 5.00 gives 120
      // per unit and shows 20 %; with multiplier 2 it gives 240 and shows 140 %, and the base
      // shows 100 %.
      for (const Ref<CurrencyStoreProduct>& ref : currencyProducts)
        if (CurrencyStoreProduct* tile = ref.get(); tile && tile->packageAmount._commodity() == currency)
          tile->setPercentageFrom(*base);
    }
  }
  if (PrefsBundle* bundle = settingsBundle.get())
    for (const Ref<CashProduct>& ref : cashProducts)
      if (CashProduct* tile = ref.get()) tile->readSettingsFrom(bundle);
}

// Stops at the first match, so campaigns hear of a purchase once. Products that are not currency
// packages, or whose tile was not shown at the last rebuild, match nothing here.
void CashStorefront::userPurchased(const std::string& productId) {
  CashCampaigns* c = campaigns.get();
  if (!c || currencyProducts.empty()) return;
  for (const Ref<CurrencyStoreProduct>& ref : currencyProducts)
    if (CurrencyStoreProduct* tile = ref.get(); tile && tile->isProduct(productId)) {
      c->userPurchased(tile);
      return;
    }
}

// Searches the list of the last rebuild and compares the id alone; unlike isProduct() it does not
// ask for a price.
CashProduct* CashStorefront::getCashProductWithId(std::string_view id) const {
  for (const Ref<CashProduct>& ref : cashProducts)
    if (CashProduct* tile = ref.get(); tile && tile->_productId() == id) return tile;
  return nullptr;
}

// The value is stored as given and limited per tile in setMultiplication(): 3 turns a package of
// 100 into 300, while 10 counts as 4.
void CashStorefront::activateCampaign(int packageMultiplier) {
  packageSizeMultiplicator = packageMultiplier;
  afterRebuild();
}

void CashStorefront::deactivateCampaigns() {
  packageSizeMultiplicator = 1;
  afterRebuild();
}

void QuickCashStorefront::userPurchased(const std::string& productId) {
  // The campaigns are told before the store closes.
  CashStorefront::userPurchased(productId);
  close();
}

void QuickCashStorefront::afterRebuild() {
  CashStorefront::afterRebuild();
  // Before the first use there is nothing to refresh; getCashProduct() gathers the list when it is
  // needed.
  if (_gathered) updateProductsList(true);
}

void QuickCashStorefront::updateProductsList(bool force) {
  if (_gathered && !force) return;
  quickCashProducts.clear();
  // Unlike the base lists, this one also takes tiles marked for destruction, so openWith() has to
  // check for them.
  for (CashProduct* tile : gameObject()->getComponentsInChildren<CashProduct>(true)) quickCashProducts.emplace_back(tile);
  _gathered = true;
}

CashProduct* QuickCashStorefront::getCashProduct(std::string_view id) {
  updateProductsList(false);
  for (const Ref<CashProduct>& ref : quickCashProducts)
    if (CashProduct* tile = ref.get(); tile && tile->_productId() == id) return tile;
  return nullptr;
}

bool QuickCashStorefront::openWith(std::string productId) {
  CashProduct* tile = getCashProduct(productId);
  // A tile about to be destroyed counts as not found; it is hidden and the store stays as it was.
  if (!tile || tile->gameObject()->isDestroyPending()) {
    if (tile) tile->gameObject()->setActive(false);
    Log::warning("QuickCashStorefrcashProductsnot found for: " + productId);
    return false;
  }
  tile->gameObject()->setActive(true);
  open();
  return true;
}
