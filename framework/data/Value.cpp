/*
 * Pairs a target object with an amount and does arithmetic on it. Amounts combine only when both
 * sides have the same target: add and dec change this object and report success, while the binary
 * operators return a new Value or nullopt. Scaling and negation involve one target and so cannot
 * fail.
 */
#include "framework/data/Value.h"

#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(CommonValue) {}
TW_TRANSFERRABLE(CommonValue);

TW_REGISTER(Value) {
  r.field("target", &Value::target).transfer().privateMember();
  r.field("amount", &Value::amount).transfer();
}
TW_TRANSFERRABLE(Value);

Value::Value(Behaviour* t, float a) : target(t), amount(a) {}

Value::Value(const Value* copyFrom) {
  // A null source is allowed and leaves the members in their initial state.
  if (!copyFrom) return;
  target = copyFrom->target;
  amount = copyFrom->amount;
}

bool Value::hasSameTarget(const CommonValue& other) const { return getTargetObject() == other.getTargetObject(); }

std::string Value::getAmountString(bool includeUnit) const {
  contracts::Economy* economy = contracts::get<contracts::Economy>();
  // The text is empty when there is no economy service or when it knows no commodity for the
  // target.
  StaticCommodity* commodity = economy ? economy->staticCommodity(target.get()) : nullptr;
  return commodity ? economy->amountString(*commodity, amount, includeUnit) : std::string();
}

bool Value::add(const CommonValue& other) {
  // On false the amount is untouched, so callers must check the result.
  if (!hasSameTarget(other)) return false;
  amount += other.getAmount();
  return true;
}

bool Value::dec(const CommonValue& other) {
  if (!hasSameTarget(other)) return false;
  // There is no floor at zero: 3 less 5 leaves -2.
  amount -= other.getAmount();
  return true;
}

std::optional<Value> operator+(const Value& a, const Value& b) {
  if (!a.hasSameTarget(b)) return std::nullopt;
  return Value(a.target.get(), a.amount + b.amount);
}

std::optional<Value> operator-(const Value& a, const Value& b) {
  if (!a.hasSameTarget(b)) return std::nullopt;
  return Value(a.target.get(), a.amount - b.amount);
}

Value operator*(const Value& a, float f) { return Value(a.target.get(), a.amount * f); }

Value operator-(const Value& a) { return Value(a.target.get(), -a.amount); }

