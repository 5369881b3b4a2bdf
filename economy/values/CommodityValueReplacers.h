#pragma once
// Replacers applied one after another, so a later one sees the result of an earlier one.
#include <vector>

#include "economy/values/CommodityValueReplacer.h"

class CommodityValueReplacers {
  TW_CLASS(CommodityValueReplacers, void)
public:
  virtual ~CommodityValueReplacers() = default;

  // The replacers, in the order they apply.
  std::vector<CommodityValueReplacer> replacers;

  // Nothing for no value.
  void convertInsideObject(CommodityValue* value) const;
};
