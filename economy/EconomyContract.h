#pragma once
// The economy's side of its contract: what the lower layers ask of a price's commodity.
#include "contracts/Economy.h"

class EconomyContract : public contracts::Economy {
public:
  Commodity* commodity(engine::Behaviour* target) const override;
  StaticCommodity* staticCommodity(engine::Behaviour* target) const override;
  std::string amountString(StaticCommodity& commodity, float amount, bool includeUnit) const override;
  bool pay(Commodity& commodity, float amount, const std::string& placement, std::function<void()> retry) override;
  bool grant(Commodity& commodity, float amount) override;
  bool showValue(engine::GameObject* display, const Value& value, const std::string& templ) override;
  bool showAmountText(engine::Behaviour* display, const std::string& amountText) override;
};
