/*
 * Finds the price for a step by walking the rungs and summing how many steps each serves. The step
 * index lives in a stored preference, not in the object, so ladders using the same storage advance
 * together. Scaling and replacing change the rungs in place.
 */
#include "economy/SteppedCommodityValue.h"

#include <algorithm>

#include "economy/values/CommodityValueReplacers.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(SteppedCommodityValue) {
  r.field("steps", &SteppedCommodityValue::steps).transfer();
  r.field("stepIndexStorage", &SteppedCommodityValue::stepIndexStorage);
}
TW_TRANSFERRABLE(SteppedCommodityValue);

using ValueStep = SteppedCommodityValue::ValueStep;
TW_REGISTER(ValueStep) {
  r.field("value", &ValueStep::value).transfer();
  r.field("steps", &ValueStep::steps).transfer();
}
TW_TRANSFERRABLE(ValueStep);

// Without a storage bundle the ladder stays at step 0.
int SteppedCommodityValue::_currentStepIndex() const {
  return stepIndexStorage._targetBundle() ? stepIndexStorage.getInt(0) : 0;
}

const CommodityValue* SteppedCommodityValue::getValueForStep(int i) const {
  if (steps.empty()) {
    Log::warning("SteppedCommodityValue: a ladder without rungs has no value");
    return nullptr;
  }
  // Holds the last step index served so far, hence the start at -1. Rungs of 2 and 3 steps give 1,
  // then 4: step 1 gets the first rung, step 2 the second, and step 5 falls through to the last.
  int total = -1;
  for (const ValueStep& s : steps) {
    total += std::max(s.steps, 1);
    if (total >= i) return &s.value;
  }
  return &steps.back().value;
}

void SteppedCommodityValue::stepUp() {
  if (!stepIndexStorage._targetBundle()) {
    Log::warning("SteppedCommodityValue: stepUp without a storage bundle");
    return;
  }
  // The index is not capped at the ladder's end; lookups beyond it keep returning the last rung.
  stepIndexStorage.setInt(_currentStepIndex() + 1);
  stepIndexStorage.setAsChanged();
}

// For rungs of 2 and 3 steps, 4 is still served and 5 is not. An empty ladder is used up at step
// 0.
bool SteppedCommodityValue::hasAllBeenUsed(int i) const {
  int sum = 0;
  for (const ValueStep& s : steps) sum += std::max(s.steps, 1);
  return i > sum - 1;
}

// Repeated calls compound: doubling twice gives four times the price.
void SteppedCommodityValue::multiplyAmountsBy(float f) {
  for (ValueStep& s : steps) s.value.amount *= f;
}

void SteppedCommodityValue::replaceValues(const CommodityValueReplacers& replacers) {
  for (ValueStep& s : steps) replacers.convertInsideObject(&s.value);
}
