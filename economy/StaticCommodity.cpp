#include "economy/StaticCommodity.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(StaticCommodity) { r.field("unit", &StaticCommodity::unit); }

std::string StaticCommodity::getAmountString(float amount, bool includeUnit) {
  return unit.getAmountString(amount, includeUnit);
}
