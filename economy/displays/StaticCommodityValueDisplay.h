#pragma once
// The display of a shown-only value such as a real-money price: a product's price comes as the
// purchase service words it (its localised text) when the service knows the product, else as
// the amount through the target's unit.
#include "economy/displays/AmountDisplay.h"

class StaticCommodityValue;

class StaticCommodityValueDisplay : public AmountDisplay {
  TW_CLASS(StaticCommodityValueDisplay, AmountDisplay)
public:
  void setTo(const StaticCommodityValue* value);
};
