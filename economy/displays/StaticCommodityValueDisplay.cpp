/*
 * Writes the plain amount first through showValue, then overwrites it with the purchase service's
 * price text if there is one, so a null value alone leaves the display untouched.
 */
#include "economy/displays/StaticCommodityValueDisplay.h"

#include "economy/StaticCommodityValue.h"
#include "engine/reflect/Registry.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/Services.h"

TW_REGISTER(StaticCommodityValueDisplay) {}

void StaticCommodityValueDisplay::setTo(const StaticCommodityValue* value) {
  if (!value) return;
  showValue(value);
  if (engine::PurchaseService* service = engine::Services::purchases())
    if (const engine::PurchaseProduct* p = service->product(value->id); p && !p->priceText.empty())
      updateAmount(p->priceText);
}
