/*
 * Shows a commodity's amount and icon: start writes both, while later calls to updateAmount
 * refresh the text alone.
 */
#include "economy/displays/CommodityDisplay.h"

#include "economy/Commodity.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(CommodityDisplay) {
  r.field("commodity", &CommodityDisplay::commodity);
  r.method("updateAmount", static_cast<void (CommodityDisplay::*)()>(&CommodityDisplay::updateAmount));
}

// Only stores the reference; the text and icon stay as they are until start or updateAmount runs.
void CommodityDisplay::setCommodity(Commodity* c) { commodity = engine::Ref<Commodity>(c); }

void CommodityDisplay::start() {
  Commodity* c = commodity.get();
  if (!c) return;
  updateAmount();
  updateIcon(c->getIconSprite());
}

void CommodityDisplay::updateAmount() {
  if (Commodity* c = commodity.get()) AmountDisplay::updateAmount(c->getAmountString(includeUnitString));
}
