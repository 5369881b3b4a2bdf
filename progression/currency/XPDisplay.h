#pragma once
// The XP bar: the way to the next level, the level number and the amount; its button opens
// the info form of the XP's dialog.
#include "economy/displays/CurrencyDisplay.h"
#include "engine/ui/Slider.h"

class XPDisplay : public CurrencyDisplay {
  TW_CLASS(XPDisplay, CurrencyDisplay)
public:
  engine::Ref<engine::Slider> amountSlider;
  engine::Ref<engine::Text> xpAmount;

  void start() override;
  // Called by the XP on each change.
  void updateAmount() override;
  void openInfoButtonPress();
};
