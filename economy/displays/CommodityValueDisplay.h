#pragma once
// Displays of one value: a currency price, or any commodity value with whether the player has it.
#include "economy/displays/AmountDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

class CurrencyValue;
class CommodityValue;

class CurrencyValueDisplay : public AmountDisplay {
  TW_CLASS(CurrencyValueDisplay, AmountDisplay)
public:
  void setTo(const CurrencyValue* value);
};

class CommodityValueDisplay : public AmountDisplay {
  TW_CLASS(CommodityValueDisplay, AmountDisplay)
public:
  // Where flying marks start relative to the display when no source is set.
  static const engine::Vector2 DEFAULT_OFFSET_FOR_MARKS;

  // Fly marks of the value to the display whenever it is set (through the scene's mark
  // animator, at most 10).
  bool flyMarksToDisplayWhenSet = false;
  // Where those marks start; optional.
  engine::Ref<engine::RectTransform> flyMarksFrom;
  // Shown exactly when the player can pay the value now; optional.
  engine::Ref<engine::GameObject> activateIfHasAmount;

  void setTo(const CommodityValue* value);

private:
  void flyMarks(const CommodityValue& value);
};
