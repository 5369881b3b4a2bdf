/*
 * Passes a value through the replacers in list order: with A to B, then B to C, an A value ends as
 * C.
 */
#include "economy/values/CommodityValueReplacers.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CommodityValueReplacers) { r.field("replacers", &CommodityValueReplacers::replacers); }

void CommodityValueReplacers::convertInsideObject(CommodityValue* value) const {
  if (!value) return;
  for (const CommodityValueReplacer& r : replacers) r.convertInsideObject(value);
}
