#pragma once
// Fades a value with a distance (a meter): full before fadeStart, down to valuePercentageAtEnd
// of it at fadeEnd, linearly or along a curve.
#include "engine/reflect/Class.h"

class ValueFader {
  TW_CLASS(ValueFader, void)
public:
  enum class Mode { LINEAR = 0, LOGARITHMIC = 1, NONE = 2 };

  ValueFader() = default;
  virtual ~ValueFader() = default;
  ValueFader(const ValueFader&) = default;
  ValueFader& operator=(const ValueFader&) = default;

  // How far into the fade the meter is, 0 to 1.
  float getFadePercentage(float meter) const;
  float getValue(float value, float meter) const;

  Mode fadeMode = Mode::NONE;       // the fade curve
  float fadeStart = 0;              // meter where the fade begins
  float fadeEnd = 0;                // meter where it ends
  float valuePercentageAtEnd = 0;   // share of the value left at the end
};
