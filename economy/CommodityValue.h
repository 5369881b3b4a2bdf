#pragma once
// Prices and rewards: an amount of one commodity, with its JSON form
// {"target": {"name", "type"}, "amount"} through the reflection transfer. The target is held as
// a behaviour so that values stay readable whatever the scene puts there; paying and granting
// act only when it is a Commodity, and refuse (false, logged) otherwise.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"

class Commodity;

// Anything that can be granted or paid.
class CommonValue {
  TW_CLASS(CommonValue, void)
public:
  virtual ~CommonValue() = default;

  // The commodity, or null.
  virtual engine::Behaviour* getTargetObject() const = 0;
  virtual float getAmount() const = 0;
  // Adds (subtracts) the other's amount when both have the same target; false otherwise.
  virtual bool add(const CommonValue& other) = 0;
  virtual bool dec(const CommonValue& other) = 0;
  // Grants / pays the amount through the commodity; a value without a commodity refuses.
  virtual bool addToTarget(bool /*triggerDialogs*/, bool /*cropAmountToMax*/) { return false; }
  virtual bool decFromTarget(bool /*triggerDialogs*/, const std::string& /*placement*/ = {},
                             std::function<void()> /*callAfterPurchase*/ = {}) {
    return false;
  }
  virtual bool canBeAddToTarget(bool /*triggerDialogs*/, bool /*cropAmountToMax*/) { return false; }
  virtual bool canBeDecFromTarget(bool /*triggerDialogs*/) { return false; }
  virtual bool hasSameTarget(const CommonValue& other) const = 0;
  // The amount through the target's unit; empty without a target.
  virtual std::string getAmountString(bool includeUnit) const = 0;
};

// A target commodity and an amount.
class Value : public CommonValue {
  TW_CLASS(Value, CommonValue)
public:
  Value() = default;
  Value(engine::Behaviour* target, float amount);
  // A copy of the other's target and amount; from null, the defaults.
  explicit Value(const Value* copyFrom);

  // The commodity (transferred as a scene reference).
  engine::Ref<engine::Behaviour> target;
  // The amount.
  float amount = 0.0f;

  engine::Behaviour* _target() const { return target.get(); }
  float _amount() const { return amount; }
  void setAmount(float a) { amount = a; }
  // A target is set and the amount is not 0.
  bool _nonZero() const { return target.get() && amount != 0.0f; }

  engine::Behaviour* getTargetObject() const override { return target.get(); }
  float getAmount() const override { return amount; }
  bool add(const CommonValue& other) override;
  bool dec(const CommonValue& other) override;
  bool hasSameTarget(const CommonValue& other) const override;
  std::string getAmountString(bool includeUnit) const override;

  // Sum and difference of values of one target; none when the targets differ.
  friend std::optional<Value> operator+(const Value& a, const Value& b);
  friend std::optional<Value> operator-(const Value& a, const Value& b);
  friend Value operator*(const Value& a, float f);
  friend Value operator-(const Value& a);
};

// The universal price and reward.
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
