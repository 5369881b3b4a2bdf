#pragma once
// An amount of a commodity that is shown but not counted here, such as a real-money price: the
// target is a StaticCommodity (a unit and an icon, no stored amount), so the value formats its
// amount and names its target but is never paid or granted through it. A real-money price
// carries the id under which the purchase service knows the product. Its JSON form is
// {"target": {"name", "type": "StaticCommodity"}, "amount", "id"}.
#include "economy/StaticCommodity.h"
#include "framework/data/Value.h"

class StaticCommodityValue : public Value {
  TW_CLASS(StaticCommodityValue, Value)
public:
  StaticCommodityValue() = default;
  StaticCommodityValue(StaticCommodity* target, float amount) : Value(target, amount) {}
  explicit StaticCommodityValue(const StaticCommodityValue* copyFrom)
      : Value(copyFrom), id(copyFrom ? copyFrom->id : std::string()) {}

  // The product id of a real-money price; empty otherwise.
  std::string id;

  // The target; null when unset or destroyed.
  StaticCommodity* _staticCommodity() const { return dynamic_cast<StaticCommodity*>(target.get()); }
  void setStaticCommodity(StaticCommodity* t) { target = engine::Ref<engine::Behaviour>(t); }

  // The amount through the target's unit; empty without a target.
  std::string getAmountString(bool includeUnit) const override;
};
