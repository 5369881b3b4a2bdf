#pragma once
// A value whose amount can be replaced by a number stored in a preference bundle (a remotely
// tuned price, say); without a stored number it is the scene's value itself.
#include <memory>

#include "economy/CommodityValue.h"
#include "framework/data/PrefsId.h"

class PrefsCommodityValueAmount : public PrefsId {
  TW_CLASS(PrefsCommodityValueAmount, PrefsId)
public:
  // The value as set in the scene.
  CommodityValue defaultValue;
  // The copy that carries the stored amount; made on first use.
  std::shared_ptr<CommodityValue> finalValue;
  // The bundle's update count when the stored amount was last read; -1 never.
  int updateReferenceCount = -1;

  // The stored amount on the scene's commodity, or the scene value when nothing is stored.
  CommodityValue& _value();
};
