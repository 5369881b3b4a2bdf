#pragma once
// A price ladder: rungs that each serve a number of consecutive steps, and the current step
// index stored in a preference. Transferred as {"steps": [{"value", "steps"}, ...]}.
#include <vector>

#include "economy/CommodityValue.h"
#include "framework/data/PrefsId.h"

class CommodityValueReplacers;

class SteppedCommodityValue {
  TW_CLASS(SteppedCommodityValue, void)
public:
  // One rung of the ladder.
  class ValueStep {
    TW_CLASS(ValueStep, void)
  public:
    virtual ~ValueStep() = default;
    // The price of this rung.
    CommodityValue value;
    // How many consecutive steps the rung serves; below 1 counts as 1.
    int steps = 1;
  };

  virtual ~SteppedCommodityValue() = default;

  // The rungs, cheapest first.
  std::vector<ValueStep> steps;
  // Where the current step index is stored (an int, 0 when absent); scene only.
  PrefsId stepIndexStorage;

  int _currentStepIndex() const;
  // The rung serving step i (the last rung beyond the ladder); null for a ladder without rungs.
  const CommodityValue* getValueForStep(int i) const;
  const CommodityValue* getValueForCurrentStep() const { return getValueForStep(_currentStepIndex()); }
  // Stores index + 1 and flags the bundle.
  void stepUp();
  // Step i lies beyond every rung.
  bool hasAllBeenUsed(int i) const;
  void multiplyAmountsBy(float f);
  // Every rung's value through the replacers.
  void replaceValues(const CommodityValueReplacers& replacers);
};
