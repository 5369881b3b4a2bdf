/*
 * Sells one real-money product through the purchase service and delivers it by setting a stored
 * mark. The two halves run apart: buy() starts the purchase and only reports its result, while
 * completePurchase() makes the delivery. They meet in markPurchasePrefsId, which the delivery sets
 * and isPurchased() reads, so that buy() refuses a product already delivered.
 */
#include "economy/store/offers/CashProductSingleOffer.h"

#include "economy/cashier/Cashier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/Services.h"

using namespace engine;

TW_REGISTER(CashProductSingleOffer) {
  r.field("cashPrice", &CashProductSingleOffer::cashPrice);
  r.field("cashPriceDisplay", &CashProductSingleOffer::cashPriceDisplay);
  r.field("purchaseCompleteMessage", &CashProductSingleOffer::purchaseCompleteMessage);
  r.field("markPurchasePrefsId", &CashProductSingleOffer::markPurchasePrefsId);
  r.field("onPurchaseComplete", &CashProductSingleOffer::onPurchaseComplete);
  r.method("buy", &CashProductSingleOffer::buy);
}

void CashProductSingleOffer::onEnable() {
  if (StaticCommodityValueDisplay* d = cashPriceDisplay.get()) d->setTo(&cashPrice);
}

bool CashProductSingleOffer::isPurchased() const {
  // A mark without a target bundle reads as not bought; completePurchase() refuses to deliver in
  // that same case.
  return markPurchasePrefsId._targetBundle() && markPurchasePrefsId.getBool(false);
}

bool CashProductSingleOffer::isProduct(std::string_view productId) {
  // An empty id never matches, not even an empty productId, and a disabled offer claims no
  // product.
  return enabled() && cashPrice._amount() != 0 && !cashPrice.id.empty() && cashPrice.id == productId;
}

void CashProductSingleOffer::buy() {
  if (isPurchased()) {
    Log::warning(cat("CashProductSingleOffer: ", cashPrice.id, " is owned already; not bought again"));
    return;
  }
  PurchaseService* service = Services::purchases();
  if (!service) {
    Log::warning(cat("CashProductSingleOffer: no purchase service; ", cashPrice.id, " cannot be bought"));
    return;
  }
  if (!hasCashPrice() || cashPrice.id.empty()) {
    Log::error(cat("CashProductSingleOffer: ", gameObject()->name(), " has no real-money price; nothing to buy"));
    return;
  }
  // The contents come through Storefronts' delivery; the result here is only told.
  std::string id = cashPrice.id;
  const PurchaseProduct* product = service->product(id);
  std::string title = product && !product->title.empty() ? product->title : id;
  // The callback holds copies of the id and title and not the offer itself, so it still works when
  // the offer is destroyed before the result arrives.
  service->purchase(id, [id, title](std::string_view, PurchaseResult result) {
    Log::info(cat("CashProductSingleOffer: ", id, " ",
                  result == PurchaseResult::Success   ? "bought"
                  : result == PurchaseResult::Pending ? "is pending"
                  : result == PurchaseResult::Cancelled ? "cancelled"
                                                        : "failed"));
    if (Cashier* cashier = Cashier::i()) cashier->tellPurchaseResult(title, result);
  });
}

bool CashProductSingleOffer::completePurchase(const CompletedPurchase& product) {
  if (product.productId.empty() || !hasCashPrice()) return false;
  if (!markPurchasePrefsId._targetBundle()) {
    // Without its mark the delivery would be lost at the next start.
    Log::error(cat("CashProductSingleOffer: ", cashPrice.id, " has no stored mark; not delivered"));
    return false;
  }
  // Set before the message and the event, so a listener that asks isPurchased() already gets true.
  markPurchasePrefsId.setBool(true);
  markPurchasePrefsId.setAsChanged();
  // A restored purchase was delivered and thanked for before: only the mark is made sure of.
  if (!product.restored) purchaseCompleteMessage.open();
  // A restored purchase raises this too, so listeners can react to the ownership although no
  // message opens.
  onPurchaseComplete.invoke();
  return true;
}
