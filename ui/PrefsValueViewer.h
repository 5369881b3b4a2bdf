#pragma once
// Shows the bound value under its key by its type: a number in a label, a counting label or a
// lit-up row of objects, a date or time span, a text, a percentage, or an object switched on
// by a bool or by the key being there at all.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/CountingText.h"
#include "ui/PrefsViewer.h"
#include "ui/SceneObjectSetValueDisplay.h"
#include "ui/ValueFormatter.h"

class PrefsValueViewer : public PrefsViewer {
  TW_CLASS(PrefsValueViewer, PrefsViewer)
public:
  enum class ValueType : int32_t {
    Int = 0,
    Float = 1,
    Date = 2,
    DateTime = 3,
    Time = 4,
    Timespan = 5,
    String = 6,
    Percentage = 7,
    Bool = 8,
    None = 9
  };

  ValueType valueType = ValueType::Int;
  engine::Ref<ValueFormatter> formatter;
  float valueMultiply = 1;
  // Targets, each optional; a number goes to the first one set, in this order.
  engine::Ref<SceneObjectSetValueDisplay> imageSetDisplay;
  // An amount display of the economy (CommodityValueDisplay), given the number as its amount text.
  engine::Ref<engine::Behaviour> commodityValueDisplay;
  engine::Ref<CountingText> countingLabel;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::GameObject> activeWhenTrue;
  engine::Ref<engine::GameObject> activeWhenHasKey;
  // A multi-clip effect whose clip is picked by a Float value in 0..1.
  std::string audioSetId;
  // Positive numbers get a leading "+".
  bool alwaysIncludeSignOnNumber = false;

  std::string getSign(float number) const;
  void refresh() override;

private:
  // The formatter's parts, or plain defaults when the scene set none.
  NumberFormatter& numbers();
  const DateTimeFormatter& dates();
  const TimespanFormatter& spans();
  void setLabel(const std::string& text);
  void showOnAmountDisplay(const std::string& amountText);
  NumberFormatter _numbers;
  DateTimeFormatter _dates;
  TimespanFormatter _spans;
};
