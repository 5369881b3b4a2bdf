#pragma once
// Carries out every purchase a store tile makes for an in-game currency: an item into an
// inventory, an amount, refill or higher maximum of a commodity, or a set of values. It pays
// through the price's commodity (its not-enough dialogs and store included), applies what was
// bought, reports it to analytics and opens the shared confirmation box. It also hands out
// items obtained otherwise with the same box. Nothing is paid for what would not arrive.
#include <functional>
#include <memory>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/items/Item.h"
#include "engine/services/PurchaseService.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class Inventory;
class MultiValue;
namespace engine {
class Sprite;
}

class Cashier : public SingletonBehaviour<Cashier> {
  TW_CLASS(Cashier, engine::Behaviour)
public:
  using Action = std::function<void()>;

  // The confirmation box of purchases and hand-outs ("title", "price" / "name" placeholders).
  MessageBoxView purchasedMessage;
  // The confirmation box of bought features.
  MessageBoxView purchasedFeatureMessage;
  // The one receipt of a bundle bought for real money ("title", "contents", "price").
  MessageBoxView purchasedBundleMessage;
  // Told when a real-money purchase did not go through, or waits for its payment ("title": the product).
  MessageBoxView purchaseFailedMessage;
  MessageBoxView purchasePendingMessage;
  // The picture of items without an icon: the scene's image of purchasedMessage, taken at creation.
  std::shared_ptr<engine::Sprite> defaultIconImage;

  Cashier();
  void awake() override;

  MessageBoxView& _purchasedMessage() { return purchasedMessage; }
  MessageBoxView& _purchasedFeatureMessage() { return purchasedFeatureMessage; }

  // Buys a copy of the catalog item into the inventory. Refused before paying when the
  // inventory would not take it ("maxAmount"); false when nothing was bought.
  bool tryToPurchase(const ItemPtr& item, const CurrencyValue& price, Inventory* targetInventory,
                     const std::string& placement = {}, Action callAfterPurchase = {});
  // Buys an amount of a commodity, a refill to its maximum or a higher maximum. A refill of a
  // full commodity or an amount that does not fit is refused before paying.
  bool tryToPurchase(const CommodityValue& amount, const CurrencyValue& price, bool cropToMax, bool completeRefill,
                     bool addMaxAmount, const std::string& title, std::shared_ptr<engine::Sprite> icon,
                     const std::string& placement = {}, Action callAfterPurchase = {});
  // Buys every value of the set, all or none.
  bool tryToPurchase(const MultiValue& values, const CurrencyValue& price, const std::string& title,
                     std::shared_ptr<engine::Sprite> icon, const std::string& placement = {},
                     Action callAfterPurchase = {});
  // Adds the item to the inventory, with the confirmation box when showDialog; what the
  // inventory added, or null.
  ItemPtr handOut(const ItemPtr& item, Inventory* targetInventory, bool showDialog);
  // The confirmation box's picture from the item's "icon" (default picture without the key).
  void setIconFrom(const Item* item);
  // Tells the player how a real-money purchase of the product titled so ended when it did not
  // go through. A cancel stays silent: the player closed the sheet themselves and the store is
  // as they left it. A success has its receipt from the delivery.
  void tellPurchaseResult(const std::string& title, engine::PurchaseResult result);

private:
  void openPurchased();
};
