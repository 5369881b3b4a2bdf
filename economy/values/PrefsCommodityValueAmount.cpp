/*
 * Lays a stored number over a configured value, keeping the result in a separate copy so that the
 * configured amount survives as the fallback.
 */
#include "economy/values/PrefsCommodityValueAmount.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PrefsCommodityValueAmount) {
  r.field("defaultValue", &PrefsCommodityValueAmount::defaultValue);
  r.field("updateReferenceCount", &PrefsCommodityValueAmount::updateReferenceCount).notScene();
}

CommodityValue& PrefsCommodityValueAmount::_value() {
  PrefsBundle* b = bundle.get();
  if (!b || key.empty() || !hasValue()) return defaultValue;
  if (!finalValue) finalValue = std::make_shared<CommodityValue>(&defaultValue);
  // The number is read again only when the bundle's count differs from the remembered one.
  if (b->_updateCount() != updateReferenceCount) {
    finalValue->amount = getFloat(defaultValue.amount);
    updateReferenceCount = b->_updateCount();
  }
  return *finalValue;
}
