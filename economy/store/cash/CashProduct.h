#pragma once
// A store tile sold for real money. Its price names the product id under which the purchase
// service knows it; the buy button starts the purchase there, and the completed purchase
// comes back through Storefronts to the tile, which delivers the contents. Its visibility is
// a stored switch, "CashProductActive_" + product id, in the store's settings bundle.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/StaticCommodityValue.h"
#include "economy/store/CashProductHandler.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Event.h"

class PrefsBundle;
namespace engine {
class PurchaseService;
}

class CashProduct : public ItemListing, public CashProductHandler {
  TW_CLASS(CashProduct, ItemListing)
public:
  // The real-money price and its product id.
  StaticCommodityValue cashPrice;
  // Visibility when the settings hold no switch for the tile.
  bool defaultActive = true;
  // Raised by getForFree (handed over by the store).
  engine::Event<> getForFreeEvent;
  // The store's settings (runtime).
  engine::Ref<PrefsBundle> settingsBundle;

  const StaticCommodityValue& _cashPrice() const { return cashPrice; }
  const std::string& _productId() const { return cashPrice.id; }
  bool isEnabled() const { return enabled(); }
  // Priced (amount not 0) under this product id.
  bool isProduct(std::string_view productId) override;
  bool completePurchase(const engine::CompletedPurchase& product) override = 0;
  // Keeps the bundle and applies the visibility.
  void readSettingsFrom(PrefsBundle* bundle);
  // Shows the tile when visible is set and its stored switch (if any) allows it.
  void setVisibility(bool visible);
  // The key of the stored switch.
  std::string visibilityKey() const { return "CashProductActive_" + cashPrice.id; }
  void getForFree();

  // Bound to the buy button: hands the product to the purchase service. Without a service
  // it is logged and nothing happens.
  void buy();
  // The price as the service shows it (its localised text), else the amount with its unit.
  std::string priceText() const;
  // The real-money price is above 0.
  bool hasCashPrice() const { return cashPrice._amount() > 0; }

protected:
  // After a delivery: the cash store to tell of it, the open one, else the one holding the tile
  // (a package bought from an offer outside the store still counts for the store's campaign).
  void tellStorePurchased(const std::string& productId);
  // A purchase was just started from this tile.
  virtual void purchaseStarted() {}
  // The amount the tile shows for its product now, kept with the purchase so that a late
  // delivery hands out what was shown; none when the tile shows no amount.
  virtual std::optional<double> shownAmount() const { return std::nullopt; }
  // Whether the tile opens its own receipt: inside a bundle's delivery it does not, and `line`
  // (what it handed out) goes into the bundle's one receipt instead.
  static bool ownReceipt(const std::string& line);
  static engine::PurchaseService* service();

  // The contents' lines of the bundle being delivered, when one is.
  static std::vector<std::string>* _bundleLines;
};
