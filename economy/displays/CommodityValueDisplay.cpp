#include "economy/displays/CommodityValueDisplay.h"

#include "economy/CommodityValue.h"
#include "engine/reflect/Registry.h"

const engine::Vector2 CommodityValueDisplay::DEFAULT_OFFSET_FOR_MARKS{-100.0f, 0.0f};

TW_REGISTER(CurrencyValueDisplay) {}

TW_REGISTER(CommodityValueDisplay) {
  r.field("flyMarksToDisplayWhenSet", &CommodityValueDisplay::flyMarksToDisplayWhenSet);
  r.field("flyMarksFrom", &CommodityValueDisplay::flyMarksFrom);
  r.field("activateIfHasAmount", &CommodityValueDisplay::activateIfHasAmount);
}

void CurrencyValueDisplay::setTo(const CurrencyValue* value) { showValue(value); }

void CommodityValueDisplay::setTo(const CommodityValue* value) {
  showValue(value);
  if (engine::GameObject* o = activateIfHasAmount.get()) {
    // A copy: the affordability test must not depend on the caller's value staying alive.
    bool has = false;
    if (value && value->getAmount() > -1.0f && value->getTargetObject()) {
      CommodityValue probe(value);
      has = probe.canBeDecFromTarget(false);
    }
    o->setActive(has);
  }
  // Flying marks wait for the mark animator of the interface; until then the display only shows.
}
