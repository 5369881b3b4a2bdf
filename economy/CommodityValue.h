#pragma once
// Prices and rewards: an amount of one commodity, with its JSON form
// {"target": {"name", "type": "Commodity"}, "amount"} through the reflection transfer. The
// target is declared as a Commodity: scene files and JSON data can set nothing else there.
#include <functional>
#include <string>

#include "economy/Commodity.h"
#include "framework/data/Value.h"

class CommodityValue : public Value {
  TW_CLASS(CommodityValue, Value)
public:
  CommodityValue() = default;
  CommodityValue(Commodity* commodity, float amount) : Value(commodity, amount) {}
  explicit CommodityValue(const CommodityValue* copyFrom) : Value(copyFrom) {}

  // The commodity; null when unset or destroyed.
  Commodity* _commodity() const { return _asCommodity(); }
  void setCommodity(Commodity* commodity) { target = engine::Ref<engine::Behaviour>(commodity); }
  // The target as a commodity; null when unset, destroyed or (set through the framework's
  // plain value) not a commodity.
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
  CurrencyValue(Commodity* currency, float amount) : CommodityValue(currency, amount) {}
  explicit CurrencyValue(const CurrencyValue* copyFrom) : CommodityValue(copyFrom) {}
};
