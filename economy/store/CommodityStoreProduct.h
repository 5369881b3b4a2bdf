#pragma once
// A store tile that sells an amount of a commodity, a refill to its maximum or a higher
// maximum, for an in-game currency. A purchase that sends the player to the currency's store
// is tried again, once, when that store reports a purchase.
#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/tiles/ItemListing.h"

class CommodityStoreProduct : public ItemListing {
  TW_CLASS(CommodityStoreProduct, ItemListing)
public:
  // The price and what it buys.
  CurrencyValue price;
  CommodityValue amount;
  // Fill the commodity to its maximum instead of adding the amount.
  bool completeRefill = false;
  // The amount must fit under the maximum.
  bool cropAmountToMax = true;
  // Raise the maximum by the amount instead.
  bool addMaxAmount = false;
  // Show the price and the amount (hidden for a refill or a higher maximum).
  engine::Ref<CurrencyValueDisplay> valueDisplay;
  engine::Ref<CommodityValueDisplay> amountDisplay;

  void start() override;
  void onDisable() override;

  void updateInfo();
  // Bound to the buy button; true when bought.
  bool purchase();

  // The price is in the ad-view currency, whose amount changes while the tile shows.
  bool isPricedInAdCurrency() const;
};
