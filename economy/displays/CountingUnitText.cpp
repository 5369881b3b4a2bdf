#include "economy/displays/CountingUnitText.h"

#include <cmath>

#include "economy/Commodity.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(CountingUnitText) {
  r.field("includeUnitSuffix", &CountingUnitText::includeUnitSuffix);
  r.field("unit", &CountingUnitText::unit);
}

void CountingUnitText::initWith(Commodity* commodity) {
  if (!commodity) return;
  unit = commodity->_unit();
  setImmediately(commodity->amount);
}

std::string CountingUnitText::getFullText(float shown, bool last) {
  // The steps between show whole numbers; the last shows the value as it is.
  return unit.getAmountString(last ? shown : std::floor(shown), includeUnitSuffix);
}
