#pragma once
// The replacers of the running build, applied to every value holder when it is created or opened.
#include <memory>

#include "economy/values/CommodityValueHolder.h"

class CommodityValueHolders {
public:
  // Applies the current replacers, when there are any, to the holder.
  static void holderCreated(CommodityValueHolder* holder);
  // Sets the replacers of the running build (none clears them).
  static void setInitReplacers(std::shared_ptr<CommodityValueReplacers> replacers);
  // The replacers of the running build; none at start.
  static const std::shared_ptr<CommodityValueReplacers>& initReplacers();
};
