/*
 * Carries a tile from its buy button to the purchase service and gives subclasses the shared parts
 * of a delivery. buy() checks service and price, calls the purchaseStarted() hook and starts the
 * purchase; the callback it passes only reports the outcome, as the contents are handed out by a
 * subclass's completePurchase(). There ownReceipt() chooses between the tile's own box and a line
 * in the bundle's list, and tellStorePurchased() finds the store to inform.
 */
#include "economy/store/cash/CashProduct.h"

#include "economy/cashier/Cashier.h"
#include "economy/store/cash/CashStorefront.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/Services.h"
#include "framework/data/JSONTransferrable.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"

using namespace engine;

TW_REGISTER(CashProduct) {
  r.field("cashPrice", &CashProduct::cashPrice).transfer();
  r.field("defaultActive", &CashProduct::defaultActive);
  r.field("getForFreeEvent", &CashProduct::getForFreeEvent);
  r.method("buy", &CashProduct::buy);
  r.method("getForFree", &CashProduct::getForFree);
}
TW_TRANSFERRABLE(CashProduct);

PurchaseService* CashProduct::service() { return Services::purchases(); }

std::vector<std::string>* CashProduct::_bundleLines = nullptr;

// Not a plain query: while a bundle's list is set, each call appends a line, so call it once per
// delivered content.
bool CashProduct::ownReceipt(const std::string& line) {
  if (!_bundleLines) return true;
  _bundleLines->push_back(line);
  return false;
}

bool CashProduct::isProduct(std::string_view productId) {
  // The empty check keeps a tile without a product id from matching an empty productId.
  return cashPrice._amount() != 0 && !cashPrice.id.empty() && cashPrice.id == productId;
}

void CashProduct::readSettingsFrom(PrefsBundle* bundle) {
  // The bundle must be kept first, because setVisibility() reads the switch from it.
  settingsBundle = Ref<PrefsBundle>(bundle);
  setVisibility(true);
}

void CashProduct::setVisibility(bool visible) {
  // The stored switch can only hide: a false argument stays false whatever is stored, and without
  // a bundle the argument alone decides.
  if (PrefsBundle* bundle = settingsBundle.get()) visible = visible && PrefsId(bundle, visibilityKey()).getBool(defaultActive);
  gameObject()->setActive(visible);
}

void CashProduct::getForFree() { getForFreeEvent.invoke(); }

std::string CashProduct::priceText() const {
  if (PurchaseService* s = service())
    if (const PurchaseProduct* p = s->product(cashPrice.id); p && !p->priceText.empty()) return p->priceText;
  return cashPrice.getAmountString(true);
}

void CashProduct::buy() {
  PurchaseService* s = service();
  if (!s) {
    Log::warning(cat("CashProduct: no purchase service; ", cashPrice.id, " cannot be bought"));
    return;
  }
  if (!hasCashPrice() || cashPrice.id.empty()) {
    Log::error(cat("CashProduct: ", gameObject()->name(), " has no real-money price; nothing to buy"));
    return;
  }
  // Runs before shownAmount() is read below, so a subclass can fix its state for this purchase
  // first.
  purchaseStarted();
  // The contents come through the delivery handler; any other end is told to the player.
  std::string id = cashPrice.id, title = _title().empty() ? id : _title();
  // Captures copies of id and title instead of the tile, so the callback does not depend on the
  // tile still existing when the result arrives.
  auto told = [id, title](std::string_view, PurchaseResult result) {
    if (result == PurchaseResult::Success) Log::info(cat("CashProduct: ", id, " bought"));
    else if (result == PurchaseResult::Pending) Log::info(cat("CashProduct: ", id, " is pending"));
    else Log::info(cat("CashProduct: ", id, result == PurchaseResult::Cancelled ? " cancelled" : " failed"));
    if (Cashier* cashier = Cashier::i()) cashier->tellPurchaseResult(title, result);
  };
  if (auto shown = shownAmount()) s->purchaseAsShown(id, *shown, told);
  else s->purchase(id, told);
}

void CashProduct::tellStorePurchased(const std::string& productId) {
  // The store enabled last may have closed since (a quick store the player left): then the
  // purchase belongs to the store holding the tile.
  auto* store = dynamic_cast<CashStorefront*>(Storefront::i());
  if (store && !store->gameObject()->activeInHierarchy()) store = nullptr;
  if (!store) store = gameObject()->getComponentInParent<CashStorefront>();
  if (store) store->userPurchased(productId);
}
