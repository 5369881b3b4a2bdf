#pragma once
// Something that holds prices to be converted for the running build: the continue dialog, the
// store's item products, leveled-value items.
#include "economy/values/CommodityValueReplacers.h"

class CommodityValueHolder {
public:
  virtual ~CommodityValueHolder() = default;
  // Converts every price the holder keeps.
  virtual void replaceValues(const CommodityValueReplacers& replacers) = 0;
};
