#include "economy/EconomyContract.h"

#include "economy/Commodity.h"
#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/GameObject.h"
#include "framework/data/Value.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

bool EconomyContract::isCommodity(const engine::Behaviour* target) const {
  return dynamic_cast<const Commodity*>(target) != nullptr;
}

std::string EconomyContract::amountString(engine::Behaviour* target, float amount, bool includeUnit) const {
  auto* commodity = dynamic_cast<StaticCommodity*>(target);
  return commodity ? commodity->getAmountString(amount, includeUnit) : std::string();
}

bool EconomyContract::pay(engine::Behaviour* target, float amount, const std::string& placement,
                          std::function<void()> retry) {
  auto* commodity = dynamic_cast<Commodity*>(target);
  if (!commodity) {
    engine::Log::warning(engine::cat("EconomyContract: refused to pay ", amount, " at ", placement,
                                     ": the price's target is no commodity"));
    return false;
  }
  return commodity->dec(amount, true, placement, std::move(retry));
}

bool EconomyContract::grant(engine::Behaviour* target, float amount) {
  auto* commodity = dynamic_cast<Commodity*>(target);
  if (!commodity) {
    engine::Log::warning(engine::cat("EconomyContract: refused to grant ", amount, ": the target is no commodity"));
    return false;
  }
  return commodity->add(amount, true, false);
}

bool EconomyContract::showValue(engine::GameObject* display, const Value& value, const std::string& templ) {
  auto* shown = display ? display->getComponent<CommodityValueDisplay>() : nullptr;
  if (!shown) return false;
  shown->setTemplate(templ);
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
