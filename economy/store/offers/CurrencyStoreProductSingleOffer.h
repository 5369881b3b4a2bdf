#pragma once
// A currency package of a cash store shown outside it (on the menu): the widget mirrors the
// store's tile with the product id, its title, description, icon, price and package (the amount
// the tile shows and hands out, so a sale's double pack reads the same here), and its
// buy goes through that tile, so the delivery, the confirmation and a campaign's multiplier
// stay the store's. The store rebuilds its tiles when it opens, so a mirrored tile that is gone
// is looked up again before it is used.
#include <string>

#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Event.h"

class CashStorefront;
class CurrencyStoreProduct;

class CurrencyStoreProductSingleOffer : public ItemListing {
  TW_CLASS(CurrencyStoreProductSingleOffer, ItemListing)
public:
  // The product id of the mirrored package.
  std::string productId;
  // The cash store holding the package.
  engine::Ref<CashStorefront> storefront;
  // Shows the real-money price; optional.
  engine::Ref<StaticCommodityValueDisplay> cashDisplay;
  // Shows the package as the store's tile hands it out now (a sale's included); optional.
  engine::Ref<CurrencyValueDisplay> amountDisplay;
  // The mirrored tile; null when the id names no currency package (runtime).
  engine::Ref<CurrencyStoreProduct> currentProduct;
  // Raised when a purchase was started from the widget.
  engine::Event<> purchaseStartedEvent;

  void awake() override;
  void start() override;
  // A sale starting or ending while the widget shows changes the tile's package: followed.
  void update() override;

  // Looks the package up in the store and copies it into the widget; true when found.
  bool lookUp();
  // Bound to the buy button: starts the purchase through the mirrored tile.
  void buy();
  // The mirrored tile, looked up again when the store rebuilt it; null when there is none.
  CurrencyStoreProduct* product();

private:
  void showAmount(const CurrencyStoreProduct& tile);
  float _shownAmount = -1;
};
