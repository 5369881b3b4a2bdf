#include "economy/EconomyContract.h"

#include "economy/Commodity.h"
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
