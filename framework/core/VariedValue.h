#pragma once
// A randomised configuration number: a fixed amount and a variation added (Plus), subtracted
// (Minus) or centred on it (Center). Every read of value() is a fresh draw.
#include "engine/reflect/Class.h"

class VariedValue {
  TW_CLASS(VariedValue, void)
public:
  enum class VariationMode { Plus = 0, Center = 1, Minus = 2 };

  VariedValue() = default;
  VariedValue(float fixed, float varied, VariationMode mode) : fixedAmount(fixed), variedAmount(varied), mode(mode) {}
  virtual ~VariedValue() = default;
  VariedValue(const VariedValue&) = default;
  VariedValue& operator=(const VariedValue&) = default;

  float value() const;
  // The draw for a given uniform r in [0, 1].
  float valueFor(float r) const;
  // A fresh draw truncated towards zero.
  int intValue() const;
  // The largest value a draw can give.
  float maxValue() const;
  bool isZero() const { return fixedAmount == 0 && variedAmount == 0; }
  void multiply(float by) {
    fixedAmount *= by;
    variedAmount *= by;
  }

  float fixedAmount = 0;  // the base
  float variedAmount = 0;  // the width of the variation
  VariationMode mode = VariationMode::Plus;  // how the variation lies around the base
};
