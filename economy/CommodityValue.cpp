/*
 * Forwards the operations of a price or reward to the commodity it targets, passing its own amount
 * along. The target is held as a general behaviour, so each operation casts it again and a target
 * destroyed meanwhile reads as null. Operations that test or change the commodity log a warning
 * and return false without one, while the missing-amount queries stay silent.
 */
#include "economy/CommodityValue.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(CommodityValue) { r.reference<Commodity>("target", &CommodityValue::target).transfer(); }
TW_REGISTER(CurrencyValue) {}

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

// With an amount of 50 and 30 owned, 20 is missing; with 80 owned the difference of -30 becomes 0.
// Without a commodity nothing counts as owned.
float CommodityValue::getMissingAmount() const {
  Commodity* c = _asCommodity();
  float missing = c ? amount - c->_amount() : amount;
  return missing > 0 ? missing : 0;
}

// Without a commodity the result has a null target and the full amount.
CommodityValue CommodityValue::getMissingValue() const { return CommodityValue(_asCommodity(), getMissingAmount()); }

// True says only that a commodity was there to receive the call.
bool CommodityValue::addToMaxAmount() {
  Commodity* c = needCommodity(*this, "addToMaxAmount");
  if (c) c->addMaxAmount(amount);
  return c != nullptr;
}
