/*
 * Draws a random r from the shared generator and maps it to a number by the base, the width and
 * the mode. Drawing and mapping are separate, so valueFor gives repeatable results for a chosen r.
 */
#include "framework/core/VariedValue.h"

#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

float VariedValue::value() const { return valueFor(engine::Random::global().value()); }

// With a base of 10, a width of 4 and r = 0.25, Plus gives 11, Minus gives 9 and Center, which
// spans 8 to 12, gives 9.
float VariedValue::valueFor(float r) const {
  switch (mode) {
    case VariationMode::Minus: return fixedAmount - r * variedAmount;
    case VariationMode::Center: return fixedAmount + r * variedAmount - variedAmount / 2;
    case VariationMode::Plus: break;
  }
  return fixedAmount + r * variedAmount;
}

int VariedValue::intValue() const { return int(value()); }

// Holds for a variedAmount of zero or more; a negative width turns the range around.
float VariedValue::maxValue() const {
  switch (mode) {
    case VariationMode::Minus: return fixedAmount;
    case VariationMode::Center: return fixedAmount + variedAmount / 2;
    case VariationMode::Plus: break;
  }
  return fixedAmount + variedAmount;
}

TW_REGISTER(VariedValue) {
  r.field("fixedAmount", &VariedValue::fixedAmount);
  r.field("variedAmount", &VariedValue::variedAmount);
  r.field("mode", &VariedValue::mode);
}
