/*
 * Lets code that knows only behaviours and plain values work with commodities, by casting what it
 * receives and forwarding to the economy classes. Payments and grants go straight to the
 * commodity, while the two show methods look for a suitable display first and return false when
 * there is none.
 */
#include "economy/EconomyContract.h"

#include "economy/Commodity.h"
#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/GameObject.h"
#include "framework/data/Value.h"
#include "engine/core/Text.h"

Commodity* EconomyContract::commodity(engine::Behaviour* target) const { return dynamic_cast<Commodity*>(target); }

StaticCommodity* EconomyContract::staticCommodity(engine::Behaviour* target) const {
  return dynamic_cast<StaticCommodity*>(target);
}

std::string EconomyContract::amountString(StaticCommodity& commodity, float amount, bool includeUnit) const {
  return commodity.getAmountString(amount, includeUnit);
}

// Dialogs are on, so the commodity may react to a refused payment on screen; the retry is handed
// over with it.
bool EconomyContract::pay(Commodity& commodity, float amount, const std::string& placement, std::function<void()> retry) {
  return commodity.dec(amount, true, placement, std::move(retry));
}

// Dialogs are on and cropping is off.
bool EconomyContract::grant(Commodity& commodity, float amount) { return commodity.add(amount, true, false); }

bool EconomyContract::showValue(engine::GameObject* display, const Value& value, const std::string& templ) {
  auto* shown = display ? display->getComponent<CommodityValueDisplay>() : nullptr;
  if (!shown) return false;
  shown->setTemplate(templ);
  // The display takes a CommodityValue, but the value may be a plain one that merely targets a
  // commodity, so an equivalent is built for this call. With another target or none, just the bare
  // number is shown.
  if (auto* commodity = dynamic_cast<Commodity*>(value.getTargetObject())) {
    CommodityValue copy(commodity, value.getAmount());
    shown->setTo(&copy);
  } else {
    shown->updateAmount(engine::cat(value.getAmount()));
  }
  return true;
}

bool EconomyContract::showAmountText(engine::Behaviour* display, const std::string& amountText) {
  auto* shown = dynamic_cast<AmountDisplay*>(display);
  if (!shown) return false;
  shown->updateAmount(amountText);
  return true;
}
