#pragma once
// Converts prices from one commodity to another (a build variant that sells for another
// currency): the commodity is swapped and the amount multiplied by the exchange rate.
#include <vector>

#include "economy/CommodityValue.h"
#include "engine/core/Ref.h"

class CommodityValueReplacer {
  TW_CLASS(CommodityValueReplacer, void)
public:
  virtual ~CommodityValueReplacer() = default;

  // Values of this commodity are converted.
  engine::Ref<Commodity> fromCommodity;
  // The commodity they become.
  engine::Ref<Commodity> toCommodity;
  // Multiplies the amount.
  float exchangeRate = 1;
  // Round the converted amount to a whole number, halves to even.
  bool roundAmount = false;

  // Converts the value in place when it is of fromCommodity.
  void convertInsideObject(CommodityValue* value) const;
};
