#pragma once
// Prices and rewards: an amount of one commodity. What is here now: the CommonValue interface
// with its reading and merging operations, Value (target and amount, with its operators),
// CommodityValue and CurrencyValue, and their JSON form {"target": {"name", "type"}, "amount"}
// through the reflection transfer. The target is held as the behaviour that is the commodity;
// the paying and granting operations (addToTarget, decFromTarget, canBeAddToTarget,
// canBeDecFromTarget), getAmountString, getMissingAmount and addToMaxAmount need the commodity
// class and come with it.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"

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
  virtual bool hasSameTarget(const CommonValue& other) const = 0;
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
};

// A price that must be paid in a currency.
class CurrencyValue : public CommodityValue {
  TW_CLASS(CurrencyValue, CommodityValue)
public:
  CurrencyValue() = default;
  CurrencyValue(engine::Behaviour* currency, float amount) : CommodityValue(currency, amount) {}
  explicit CurrencyValue(const CurrencyValue* copyFrom) : CommodityValue(copyFrom) {}
};
