/*
 * Converts a single value in place when its commodity is the configured source and leaves others
 * unchanged.
 */
#include "economy/values/CommodityValueReplacer.h"

#include "economy/Commodity.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(CommodityValueReplacer) {
  r.field("fromCommodity", &CommodityValueReplacer::fromCommodity);
  r.field("toCommodity", &CommodityValueReplacer::toCommodity);
  r.field("exchangeRate", &CommodityValueReplacer::exchangeRate);
  r.field("roundAmount", &CommodityValueReplacer::roundAmount);
}

void CommodityValueReplacer::convertInsideObject(CommodityValue* value) const {
  Commodity* from = fromCommodity.get();
  // Commodities are compared by identity, not by name.
  if (!value || !from || value->_commodity() != static_cast<Behaviour*>(from)) return;
  value->setCommodity(toCommodity.get());
  // Rounding follows the rate: 5 at 0.5 gives 2.5, which becomes 2.
  value->amount *= exchangeRate;
  if (roundAmount) value->amount = Commodity::roundHalfToEven(value->amount);
}
