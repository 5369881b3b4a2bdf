/*
 * Keeps a list of values and applies them as a group in two passes: the first asks every entry,
 * the second changes the targets. The second pass neither tests for null entries nor undoes
 * anything, so it relies on the first having accepted the whole list. An empty set passes and
 * succeeds.
 */
#include "economy/MultiValue.h"

#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

TW_REGISTER(MultiValue) { r.field("values", &MultiValue::values).transfer(); }
TW_TRANSFERRABLE(MultiValue);

void MultiValue::Add(std::shared_ptr<CommonValue> v) {
  if (!v) return;
  for (auto& e : values)
    if (e && e->hasSameTarget(*v)) {
      // Adding 5 to an entry of 10 leaves one entry of 15. The entry is shared, so other holders
      // of it see the new amount too.
      e->add(*v);
      return;
    }
  values.push_back(std::move(v));
}

bool MultiValue::canBeAddedToTargets(bool triggerDialogs, bool cropAmountToMax) {
  for (auto& e : values)
    if (!e || !e->canBeAddToTarget(triggerDialogs, cropAmountToMax)) return false;
  return true;
}

bool MultiValue::addToTargets(bool triggerDialogs, bool cropAmountToMax) {
  if (!canBeAddedToTargets(triggerDialogs, true)) return false;
  for (auto& e : values) e->addToTarget(triggerDialogs, cropAmountToMax);
  return true;
}

bool MultiValue::canBeDecFromTargets(bool triggerDialogs) {
  for (auto& e : values)
    if (!e || !e->canBeDecFromTarget(triggerDialogs)) return false;
  return true;
}

bool MultiValue::decFromTargets(bool triggerDialogs) {
  if (!canBeDecFromTargets(triggerDialogs)) return false;
  // The entries are paid without a placement or a retry.
  for (auto& e : values) e->decFromTarget(triggerDialogs, {}, {});
  return true;
}

// Changes the left operand itself; no new set is made.
MultiValue& operator+(MultiValue& set, std::shared_ptr<CommonValue> v) {
  set.Add(std::move(v));
  return set;
}

MultiValue& operator+(std::shared_ptr<CommonValue> v, MultiValue& set) { return set + std::move(v); }
