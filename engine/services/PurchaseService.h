#pragma once
// Purchases with real money. A platform store would implement this; LocalPurchases is the
// backend of this program. The game starts a purchase by product id and hears its result; a
// completed purchase reaches the one delivery handler, which the game installs when its stores
// exist. A purchase completed but not yet delivered (the app was killed in between, or it was
// pending) is handed to the handler when it is installed at the next start.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PurchaseResult { Success, Cancelled, Failed, Pending };

struct PurchaseProduct {
  std::string id;
  std::string title;
  std::string priceText;  // localized, shown as it is ("0,99 €")
  double price = 0;       // in the store's currency, for comparing packages
  bool consumable = true; // false: owned for good and restored
};

struct CompletedPurchase {
  std::string productId;
  std::string transactionId;
  bool restored = false;  // handed over again by restorePurchases: it was delivered before
  // The amount the player was shown when buying (a sale's package), when the purchase was
  // started with one and the service kept it.
  std::optional<double> shownAmount = std::nullopt;
};

class PurchaseService {
public:
  virtual ~PurchaseService() = default;

  virtual const std::vector<PurchaseProduct>& products() const = 0;
  // The product with this id, or null.
  virtual const PurchaseProduct* product(std::string_view id) const = 0;

  // Starts buying a product; `done` runs once with the result, now or in a later frame.
  using ResultCallback = std::function<void(std::string_view productId, PurchaseResult result)>;
  virtual void purchase(std::string_view productId, ResultCallback done) = 0;
  // The same, keeping the amount the player was shown with the transaction, so that its
  // delivery, however late, carries it. A service that keeps nothing buys without it.
  virtual void purchaseAsShown(std::string_view productId, double shownAmount, ResultCallback done) {
    (void)shownAmount;
    purchase(productId, std::move(done));
  }

  // Receives each completed purchase once; answers whether it was delivered (an undelivered
  // purchase is offered again at the next start). An empty handler uninstalls.
  using DeliveryHandler = std::function<bool(const CompletedPurchase& purchase)>;
  virtual void setDeliveryHandler(DeliveryHandler handler) = 0;

  // Non-consumables bought earlier are handed to the delivery handler again.
  virtual void restorePurchases() = 0;
  virtual bool owns(std::string_view productId) const = 0;
};

}  // namespace engine
