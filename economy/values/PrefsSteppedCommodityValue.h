#pragma once
// A price ladder whose rungs can be replaced from a preference bundle: the stored object under
// the key, in the ladder's JSON form {"steps": [{"value", "steps"}, ...]}, is read into the
// scene ladder whenever the bundle was read again. The current rung index stays the ladder's own
// (stepIndexStorage).
#include "economy/SteppedCommodityValue.h"
#include "framework/data/PrefsId.h"

class PrefsSteppedCommodityValue : public PrefsId {
  TW_CLASS(PrefsSteppedCommodityValue, PrefsId)
public:
  // The ladder as set in the scene; stored rungs replace its rungs.
  SteppedCommodityValue defaultValue;
  // The bundle's update count when the stored ladder was last read; -1 never.
  int updateReferenceCount = -1;

  // The ladder, refreshed from storage when the bundle was read since the last call.
  SteppedCommodityValue& _value();
  // The price of the current rung; null for a ladder without rungs.
  const CommodityValue* getValueForCurrentStep() { return _value().getValueForCurrentStep(); }
  // Moves the ladder one rung up.
  void stepUp() { _value().stepUp(); }
};
