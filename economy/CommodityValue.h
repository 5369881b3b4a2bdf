#pragma once
// Prices and rewards: an amount of one commodity, with its JSON form
// {"target": {"name", "type"}, "amount"} through the reflection transfer. The target is held as
// a behaviour so that values stay readable whatever the scene puts there; paying and granting
// act only when it is a Commodity, and refuse (false, logged) otherwise.
#include <functional>
#include <string>

#include "framework/data/Value.h"

class Commodity;

class CommodityValue : public Value {
  TW_CLASS(CommodityValue, Value)
public:
  CommodityValue() = default;
  CommodityValue(engine::Behaviour* commodity, float amount) : Value(commodity, amount) {}
  explicit CommodityValue(const CommodityValue* copyFrom) : Value(copyFrom) {}

  engine::Behaviour* _commodity() const { return target.get(); }
  void setCommodity(engine::Behaviour* commodity) { target = engine::Ref<engine::Behaviour>(commodity); }
  // The target as a commodity; null when unset, destroyed or not a commodity.
  Commodity* _asCommodity() const;

  // The commodity's add of the amount.
  bool addToTarget(bool triggerDialogs, bool cropAmountToMax) override;
  // The commodity's dec of the amount: how every price is paid; the retry runs after a purchase.
  bool decFromTarget(bool triggerDialogs, const std::string& placement = {},
                     std::function<void()> callAfterPurchase = {}) override;
  // The commodity's canBeAdded of the amount.
  bool canBeAddToTarget(bool triggerDialogs, bool cropAmountToMax) override;
  // The commodity's canBeDec of the amount, without a retry.
  bool canBeDecFromTarget(bool triggerDialogs) override;
  // max(amount - owned, 0); the amount itself without a commodity.
  float getMissingAmount() const;
  // That missing amount as a new value of the same commodity.
  CommodityValue getMissingValue() const;
  // Raises the commodity's maximum by the amount.
  bool addToMaxAmount();
};

// A price that must be paid in a currency.
class CurrencyValue : public CommodityValue {
  TW_CLASS(CurrencyValue, CommodityValue)
public:
  CurrencyValue() = default;
  CurrencyValue(engine::Behaviour* currency, float amount) : CommodityValue(currency, amount) {}
  explicit CurrencyValue(const CurrencyValue* copyFrom) : CommodityValue(copyFrom) {}
};
