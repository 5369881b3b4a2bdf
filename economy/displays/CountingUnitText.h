#pragma once
// A counting label whose texts go through a commodity's unit (its number format, and its name
// when includeUnitSuffix is set).
#include "framework/core/Unit.h"
#include "ui/CountingText.h"

class Commodity;

class CountingUnitText : public CountingText {
  TW_CLASS(CountingUnitText, CountingText)
public:
  // Texts carry the unit's name.
  bool includeUnitSuffix = false;
  // The unit the texts are formatted with.
  Unit unit;

  // Takes the commodity's unit and shows its amount at once.
  void initWith(Commodity* commodity);
  std::string getFullText(float shown, bool last) override;
};
