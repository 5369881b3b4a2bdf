/*
 * Refreshes a price ladder from a stored JSON object when the bundle's update count has moved.
 * Every path returns the same ladder object, so a failed refresh leaves the rungs it had before.
 */
#include "economy/values/PrefsSteppedCommodityValue.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

TW_REGISTER(PrefsSteppedCommodityValue) {
  r.field("defaultValue", &PrefsSteppedCommodityValue::defaultValue);
  r.field("updateReferenceCount", &PrefsSteppedCommodityValue::updateReferenceCount).notScene();
}

SteppedCommodityValue& PrefsSteppedCommodityValue::_value() {
  PrefsBundle* b = bundle.get();
  if (!b || key.empty() || !hasValue() || b->_updateCount() == updateReferenceCount) return defaultValue;
  // The count is noted before the checks, so a malformed entry is logged once per bundle update
  // and not on each call.
  updateReferenceCount = b->_updateCount();
  JSONNode stored = getJSONObject();
  if (!stored.isObject()) {
    Log::warning(cat("PrefsSteppedCommodityValue: ", key, " holds no ladder object; keeping the scene ladder"));
    return defaultValue;
  }
  // A stored ladder without rungs would leave nothing to index: the scene's rungs stay.
  if (JSONNode steps = stored.get("steps"); steps && (!steps.isArray() || steps.size() == 0)) {
    Log::warning(cat("PrefsSteppedCommodityValue: ", key, " stores a ladder without rungs; keeping the scene ladder"));
    return defaultValue;
  }
  // The ladder is overwritten in place, so references handed out earlier see the new rungs.
  JSONTransfer::JSONToObject(stored, &defaultValue);
  return defaultValue;
}
