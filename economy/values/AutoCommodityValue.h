#pragma once
// A reward that sizes itself: a share of the next price the player is saving for (asked of its
// sinks), or its configured amount, randomised and capped; now and then a fixed taster instead.
// The configured value is kept by the first adjust and restored before every later one.
#include <memory>
#include <vector>

#include "economy/CommodityValue.h"
#include "economy/values/AutoCommodityValuePercentage.h"
#include "engine/core/Ref.h"
#include "framework/data/GameplayStatLimitter.h"

class CommoditySinks;

class AutoCommodityValue : public CommodityValue {
  TW_CLASS(AutoCommodityValue, CommodityValue)
public:
  AutoCommodityValue() = default;
  AutoCommodityValue(Commodity* commodity, float amount) : CommodityValue(commodity, amount) {}

  // adjust does anything at all.
  bool autoAdjust = true;
  // Sinks telling what the player would buy next; none sizes from the own amount.
  engine::Ref<CommoditySinks> amountFromSinks;
  // Share of the next price the reward is worth.
  float amountPercentage = 0.2f;
  // Lower bound of the amount.
  float amountMinCap = 0;
  // Upper bound when above 0.
  float amountMaxCap = 0;
  // Random spread, as a share of the amount.
  float randomPercentage = 0;
  // Exponent on the random draw when above 1.
  float logarithmicRandom = 1;
  // Only sinks priced in this commodity count (none: any).
  engine::Ref<Commodity> limitCurrency;
  // Aim at the cheapest (else the dearest) missing sink.
  bool returnSmallest = true;
  // Buckets choosing the commodity by chance.
  std::vector<AutoCommodityValuePercentage> amountFromPercentages;
  // The occasional fixed reward.
  CommodityValue tasterValue;
  // Chance of the taster.
  float tasterPercentage = 0;
  // Limits how often the taster is given.
  GameplayStatLimitter tasterLimitter;
  // The value as configured; kept by the first adjust.
  std::shared_ptr<CommodityValue> defaultValue;
  // The current value is the taster.
  bool isTaster = false;

  // Gives the value a fresh target and amount.
  void adjust();
  // Counts the taster's use and re-sizes, when the current value is the taster.
  void markTasterUsed();

private:
  float randomAndCap(float v) const;
  // Sizes from the next price in the limit (none: any); false when no sink has a price.
  bool sizeFromSinks(CommoditySinks& sinks, Commodity* limit, float multiply);
};
