#include "economy/CommodityValue.h"

#include "economy/Commodity.h"
#include "engine/core/Log.h"

#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(CommonValue) {}
TW_TRANSFERRABLE(CommonValue);

TW_REGISTER(Value) {
  r.field("target", &Value::target).transfer();
  r.field("amount", &Value::amount).transfer();
}
TW_TRANSFERRABLE(Value);

TW_REGISTER(CommodityValue) {}
TW_REGISTER(CurrencyValue) {}

Value::Value(Behaviour* t, float a) : target(t), amount(a) {}

Value::Value(const Value* copyFrom) {
  if (!copyFrom) return;
  target = copyFrom->target;
  amount = copyFrom->amount;
}

bool Value::hasSameTarget(const CommonValue& other) const { return getTargetObject() == other.getTargetObject(); }

std::string Value::getAmountString(bool includeUnit) const {
  auto* c = dynamic_cast<StaticCommodity*>(target.get());
  return c ? c->getAmountString(amount, includeUnit) : std::string();
}

bool Value::add(const CommonValue& other) {
  if (!hasSameTarget(other)) return false;
  amount += other.getAmount();
  return true;
}

bool Value::dec(const CommonValue& other) {
  if (!hasSameTarget(other)) return false;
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

Commodity* CommodityValue::_asCommodity() const { return dynamic_cast<Commodity*>(target.get()); }

namespace {
Commodity* needCommodity(const CommodityValue& v, const char* op) {
  Commodity* c = v._asCommodity();
  if (!c) Log::warning(cat("CommodityValue: ", op, " refused: the target is no commodity"));
  return c;
}
}  // namespace

bool CommodityValue::addToTarget(bool triggerDialogs, bool cropAmountToMax) {
  Commodity* c = needCommodity(*this, "addToTarget");
  return c && c->add(amount, triggerDialogs, cropAmountToMax);
}

bool CommodityValue::decFromTarget(bool triggerDialogs, const std::string& placement,
                                   std::function<void()> callAfterPurchase) {
  Commodity* c = needCommodity(*this, "decFromTarget");
  return c && c->dec(amount, triggerDialogs, placement, std::move(callAfterPurchase));
}

bool CommodityValue::canBeAddToTarget(bool triggerDialogs, bool cropAmountToMax) {
  Commodity* c = needCommodity(*this, "canBeAddToTarget");
  return c && c->canBeAdded(amount, triggerDialogs, cropAmountToMax);
}

bool CommodityValue::canBeDecFromTarget(bool triggerDialogs) {
  Commodity* c = needCommodity(*this, "canBeDecFromTarget");
  return c && c->canBeDec(amount, triggerDialogs);
}

float CommodityValue::getMissingAmount() const {
  Commodity* c = _asCommodity();
  float missing = c ? amount - c->_amount() : amount;
  return missing > 0 ? missing : 0;
}

CommodityValue CommodityValue::getMissingValue() const { return CommodityValue(target.get(), getMissingAmount()); }

bool CommodityValue::addToMaxAmount() {
  Commodity* c = needCommodity(*this, "addToMaxAmount");
  if (c) c->addMaxAmount(amount);
  return c != nullptr;
}
