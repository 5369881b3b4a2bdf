#pragma once
// A store tile that sells a set of values together for an in-game currency.
#include "economy/CommodityValue.h"
#include "economy/MultiValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/MultiValueDisplay.h"
#include "economy/tiles/ItemListing.h"

class MultiValueStoreProduct : public ItemListing {
  TW_CLASS(MultiValueStoreProduct, ItemListing)
public:
  CurrencyValue price;
  MultiValue items;
  engine::Ref<MultiValueDisplay> multiValueDisplay;
  engine::Ref<CurrencyValueDisplay> priceDisplay;

  void start() override;
  // Bound to the buy button; true when bought.
  bool purchase();
};
