#pragma once
// One bucket of a self-sizing reward: the chance that the reward is paid in this currency and
// the factor on its size.
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"

class Commodity;

class AutoCommodityValuePercentage {
  TW_CLASS(AutoCommodityValuePercentage, void)
public:
  virtual ~AutoCommodityValuePercentage() = default;

  // Share of the draws that land in this bucket.
  float percentage = 0.5f;
  // The commodity the reward is sized in (and the sinks are narrowed to).
  engine::Ref<Commodity> currency;
  // Multiplies the sized amount.
  float amountMultiply = 1;
};
