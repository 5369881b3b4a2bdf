#pragma once
// The plain value of a price or a reward: a target commodity and an amount. The framework's
// timers and the interface's message boxes hold values; what a commodity is, and paying it, is
// the economy's (CommodityValue), reached for the text of an amount through its contract.
#include <functional>
#include <optional>
#include <string>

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

// A target commodity and an amount. The framework knows no commodities, so its values hold
// any behaviour as target; the value classes of the economy declare the target again as what
// it is (CommodityValue: a Commodity; StaticCommodityValue: a StaticCommodity), and that class
// is the one their JSON names and the only one they take.
class Value : public CommonValue {
  TW_CLASS(Value, CommonValue)
public:
  Value() = default;
  Value(engine::Behaviour* target, float amount);
  // A copy of the other's target and amount; from null, the defaults.
  explicit Value(const Value* copyFrom);

  // The commodity (transferred as a scene reference; private to this class's registration,
  // since each value class below declares it as its own kind of commodity).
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
