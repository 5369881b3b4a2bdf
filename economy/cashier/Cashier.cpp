/*
 * Sells items, amounts of a commodity and bundles for a currency price, then confirms the purchase
 * in a message box. Each sale first checks that the goods can be received, then takes the price,
 * and only then delivers, so that a player is not charged for something that has no room. The same
 * confirmation box serves every kind of sale and gifts too, so each path must set or clear the
 * title, image and value display before opening it. Item and single-commodity sales also report
 * paid and refused attempts to analytics.
 */
#include "economy/cashier/Cashier.h"

#include "economy/MultiValue.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(Cashier) {
  r.field("purchasedMessage", &Cashier::purchasedMessage);
  r.field("purchasedFeatureMessage", &Cashier::purchasedFeatureMessage);
  r.field("purchasedBundleMessage", &Cashier::purchasedBundleMessage);
  r.field("purchaseFailedMessage", &Cashier::purchaseFailedMessage);
  r.field("purchasePendingMessage", &Cashier::purchasePendingMessage);
}

namespace {

// The unit's name identifies the currency in analytics; a price without a commodity gives an empty
// name.
std::string unitName(const CommodityValue& price) {
  Commodity* c = price._commodity();
  return c ? c->_unit().getName() : std::string();
}

// A fractional amount such as 2.5 keeps six decimals and becomes "2.500000".
std::string amountText(float amount) {
  // Whole amounts read as whole numbers ("10", not "10.000000").
  if (amount == static_cast<float>(static_cast<long long>(amount))) return std::to_string(static_cast<long long>(amount));
  return std::to_string(amount);
}

// Reports a payment or a refused one under the same item type and id, so the two can be compared.
// Without an Analytics instance the sale goes on unreported.
void sink(const CommodityValue& price, const std::string& itemType, const std::string& itemId, bool paid) {
  Analytics* analytics = Analytics::hasInstance() ? Analytics::i() : nullptr;
  if (!analytics) return;
  if (paid) analytics->resourceSinkEvent(unitName(price), price._amount(), itemType, itemId);
  else analytics->resourceSinkEventCouldNotPurchase(unitName(price), price._amount(), itemType, itemId);
}

}  // namespace

// A scene that sets none of these still tells the player.
Cashier::Cashier() {
  purchasedBundleMessage.title = "${title}";
  purchasedBundleMessage.content = "${contents}.\\nYours, for ${price}.";
  purchaseFailedMessage.title = "Purchase failed";
  purchaseFailedMessage.content = "${title} could not be bought. Nothing was paid.";
  purchasePendingMessage.title = "Payment pending";
  purchasePendingMessage.content = "${title} arrives as soon as the payment completes.";
}

// Remembers the scene's image before any purchase replaces it; setIconFrom returns to it for items
// without an icon.
void Cashier::awake() { defaultIconImage = purchasedMessage.image; }

// Speaks up for failed and pending purchases only; any other result leaves the view null and opens
// nothing. The title is filled in before opening so that the box does not show the placeholder.
void Cashier::tellPurchaseResult(const std::string& title, PurchaseResult result) {
  MessageBoxView* view = result == PurchaseResult::Failed    ? &purchaseFailedMessage
                         : result == PurchaseResult::Pending ? &purchasePendingMessage
                                                             : nullptr;
  if (!view) return;
  view->fillTemplates("title", title);
  if (!view->open()) Log::warning(cat("Cashier: no message box to tell of the purchase of ", title));
}

void Cashier::openPurchased() {
  if (!purchasedMessage.open()) Log::warning("Cashier: no message box for the purchase confirmation");
}

// Checks the inventory, takes the price, then adds the item, and returns true only when both
// payment and delivery succeeded. If the add fails, the price is returned with dialogs off, which
// also keeps a Currency from flying marks for the refund. No sale is reported in that case.
bool Cashier::tryToPurchase(const ItemPtr& item, const CurrencyValue& price, Inventory* targetInventory,
                            const std::string& placement, Action callAfterPurchase) {
  if (!item) return false;
  if (!targetInventory) {
    Log::error(cat("Cashier: no inventory to buy ", item->_idOrEmpty(), " into; nothing was paid"));
    return false;
  }
  // An inventory refuses items above their "maxAmount": taking the price first would charge
  // for nothing.
  if (!targetInventory->couldBeAdded(item.get())) {
    Log::warning(cat("Cashier: ", targetInventory->gameObject()->name(), " holds the most of ", item->_idOrEmpty(),
                     " it takes; nothing was paid"));
    return false;
  }
  const std::string inventoryName = targetInventory->gameObject()->name();
  // Paying is a non-const operation, so it works on a copy of the caller's price.
  // callAfterPurchase travels with the payment, so a false result here can still be followed by a
  // retry.
  CurrencyValue paid(&price);
  if (!paid.decFromTarget(true, placement, std::move(callAfterPurchase))) {
    sink(price, inventoryName, item->_idOrEmpty(), false);
    return false;
  }
  if (!targetInventory->add(item)) {
    // Not a catalog item after all: the price goes back.
    paid.addToTarget(false, false);
    Log::error(cat("Cashier: ", inventoryName, " did not take ", item->_idOrEmpty(), "; the price was given back"));
    return false;
  }
  sink(price, inventoryName, item->_idOrEmpty(), true);
  purchasedMessage.fillTemplates("title", item->_data().getString("title", ""), "price", price.getAmountString(true));
  setIconFrom(item.get());
  purchasedMessage.clearValueDisplay();
  openPurchased();
  return true;
}

// Sells in one of three modes: fill the commodity to its maximum, raise that maximum, or add the
// amount. completeRefill wins when both flags are set. Each mode has its own check before the
// payment and its own delivery after it.
bool Cashier::tryToPurchase(const CommodityValue& amount, const CurrencyValue& price, bool cropToMax,
                            bool completeRefill, bool addMaxAmount, const std::string& title,
                            std::shared_ptr<Sprite> icon, const std::string& placement, Action callAfterPurchase) {
  Commodity* bought = amount._commodity();
  if (!bought) {
    Log::error("Cashier: the bought amount names no commodity; nothing was paid");
    return false;
  }
  CommodityValue wanted(&amount);
  if (completeRefill) {
    // A refill needs a limit to fill up to and must have something left to fill; otherwise the
    // price would buy nothing.
    if (!bought->hasMaxLimit || bought->isAtMaxAmount(true)) return false;
  } else if (!addMaxAmount) {
    // Raising the maximum skips this test, because a commodity that is already full can still have
    // its limit raised.
    if (!wanted.canBeAddToTarget(true, cropToMax)) return false;
  }
  const std::string itemType = bought->_unit().getName();
  // The amount serves as the item id, so a pack of 10 is reported as "10" under the unit's name.
  const std::string itemId = amountText(amount._amount());
  CurrencyValue paid(&price);
  if (!paid.decFromTarget(true, placement, std::move(callAfterPurchase))) {
    sink(price, itemType, itemId, false);
    return false;
  }
  if (completeRefill) bought->setAsMax(false);
  else if (addMaxAmount) wanted.addToMaxAmount();
  else wanted.addToTarget(true, true);
  sink(price, itemType, itemId, true);
  // The caller's title is shown only for a refill or a raised maximum; a plain amount names itself
  // through its own formatted text.
  std::string shownTitle = title;
  if (!completeRefill && !addMaxAmount) {
    shownTitle = amount.getAmountString(true);
    purchasedMessage.setValueDisplay(amount);
  } else {
    // What an earlier purchase left in the box is no part of this one.
    purchasedMessage.clearValueDisplay();
  }
  purchasedMessage.fillTemplates("title", shownTitle, "price", price.getAmountString(true));
  purchasedMessage.setImage(icon);
  openPurchased();
  return true;
}

// Sells all values of a bundle for one price. Unlike the other two sales, it sends no analytics
// event from here, whether paid or refused.
bool Cashier::tryToPurchase(const MultiValue& values, const CurrencyValue& price, const std::string& title,
                            std::shared_ptr<Sprite> icon, const std::string& placement, Action callAfterPurchase) {
  // The list is copied because the set's operations are not const; the entries themselves remain
  // shared with the caller's bundle.
  MultiValue set = values;
  // Must come before the payment: the later addToTargets can refuse as well, but its result is not
  // consulted once the price is taken.
  if (!set.canBeAddedToTargets(true, true)) return false;
  CurrencyValue paid(&price);
  if (!paid.decFromTarget(true, placement, std::move(callAfterPurchase))) return false;
  set.addToTargets(true, true);
  purchasedMessage.clearValueDisplay();
  // The bundle's key is "name"; "title" too, so that the box shared with the other purchases
  // never shows a placeholder left unfilled.
  purchasedMessage.fillTemplates("name", title, "title", title, "price", price.getAmountString(true));
  purchasedMessage.setImage(icon);
  openPurchased();
  return true;
}

// Gives an item without charging or reporting it, and returns what the inventory's add returned. A
// null item or inventory ends the call before any dialog. No price is filled in, as there is none.
ItemPtr Cashier::handOut(const ItemPtr& item, Inventory* targetInventory, bool showDialog) {
  if (!item || !targetInventory) return nullptr;
  ItemPtr added = targetInventory->add(item);
  if (showDialog) {
    purchasedMessage.fillTemplates("title", item->_data().getString("title", ""));
    purchasedMessage.setImage(item->_data().getString("icon", ""));
    purchasedMessage.clearValueDisplay();
    openPurchased();
  }
  return added;
}

void Cashier::setIconFrom(const Item* item) {
  if (!item) return;
  // The key is tested first so that an item without an icon gets the default image and not the one
  // left by an earlier purchase.
  if (item->_data().hasKey("icon")) purchasedMessage.setImage(item->_data().getString("icon", ""));
  else purchasedMessage.setImage(defaultIconImage);
}
