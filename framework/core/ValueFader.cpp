/*
 * Turns a meter into a fade share p and scales a value by it, from the full value at p = 0 to the
 * valuePercentageAtEnd share of it at p = 1.
 */
#include "framework/core/ValueFader.h"

#include "engine/reflect/Registry.h"
#include "framework/core/MathExt.h"

float ValueFader::getFadePercentage(float meter) const {
  if (fadeMode == Mode::NONE) return 0;
  if (fadeStart < fadeEnd) return MathExt::Between((meter - fadeStart) / (fadeEnd - fadeStart), 0, 1);
  return meter > fadeEnd ? 0.0f : 1.0f;
}

float ValueFader::getValue(float value, float meter) const {
  if (fadeMode == Mode::NONE) return value;
  float p = getFadePercentage(meter);
  float a = valuePercentageAtEnd;
  if (fadeMode == Mode::LINEAR) return a * value + (1 - p) * value * (1 - a);
  // Squaring p makes the fall slow at first: with value 10, a = 0.2 and p = 0.5 this gives 8,
  // where the linear form gives 6.
  return a * value + (1 - a) * (1 - p * p) * value;
}

TW_REGISTER(ValueFader) {
  r.field("fadeMode", &ValueFader::fadeMode);
  r.field("fadeStart", &ValueFader::fadeStart);
  r.field("fadeEnd", &ValueFader::fadeEnd);
  r.field("valuePercentageAtEnd", &ValueFader::valuePercentageAtEnd);
}
