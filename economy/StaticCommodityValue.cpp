#include "economy/StaticCommodityValue.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(StaticCommodityValue) {
  r.reference<StaticCommodity>("target", &StaticCommodityValue::target).transfer();
  r.field("id", &StaticCommodityValue::id).transfer();
}

// The unit is the target's own: no contract is needed to format it.
std::string StaticCommodityValue::getAmountString(bool includeUnit) const {
  StaticCommodity* t = _staticCommodity();
  return t ? t->getAmountString(amount, includeUnit) : std::string();
}
