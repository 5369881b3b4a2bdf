/*
 * Works out what a reward pays and how much. adjust first restores the configured value, then
 * settles on the taster, a share of a sink's price (directly or through a random bucket), or the
 * configured amount. The sink and configured paths both pass through randomAndCap and the
 * commodity's rounding, while the taster is taken as it stands. markTasterUsed feeds back into
 * adjust, so a used taster gives way to a new draw.
 */
#include "economy/values/AutoCommodityValue.h"

#include <algorithm>
#include <cmath>

#include "economy/Commodity.h"
#include "economy/sinks/CommoditySinks.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(AutoCommodityValuePercentage) {
  r.field("percentage", &AutoCommodityValuePercentage::percentage);
  r.field("currency", &AutoCommodityValuePercentage::currency);
  r.field("amountMultiply", &AutoCommodityValuePercentage::amountMultiply);
}

TW_REGISTER(AutoCommodityValue) {
  r.field("autoAdjust", &AutoCommodityValue::autoAdjust).transfer();
  r.field("amountFromSinks", &AutoCommodityValue::amountFromSinks).transfer();
  r.field("amountPercentage", &AutoCommodityValue::amountPercentage);
  r.field("amountMinCap", &AutoCommodityValue::amountMinCap);
  r.field("amountMaxCap", &AutoCommodityValue::amountMaxCap);
  r.field("randomPercentage", &AutoCommodityValue::randomPercentage);
  r.field("logarithmicRandom", &AutoCommodityValue::logarithmicRandom);
  r.field("limitCurrency", &AutoCommodityValue::limitCurrency);
  r.field("returnSmallest", &AutoCommodityValue::returnSmallest);
  r.field("amountFromPercentages", &AutoCommodityValue::amountFromPercentages);
  r.field("tasterValue", &AutoCommodityValue::tasterValue);
  r.field("tasterPercentage", &AutoCommodityValue::tasterPercentage);
  r.field("tasterLimitter", &AutoCommodityValue::tasterLimitter);
  r.field("isTaster", &AutoCommodityValue::isTaster).notScene();
}

void AutoCommodityValue::adjust() {
  if (!autoAdjust) return;
  // Later calls start from the kept value; otherwise each random spread would build on the result
  // of the previous one.
  if (!defaultValue) {
    defaultValue = std::make_shared<CommodityValue>(this);
  } else {
    target = defaultValue->target;
    amount = defaultValue->amount;
  }
  isTaster = false;
  // The limiter is asked last, after the draw has already chosen the taster.
  if (tasterValue.amount != 0 && tasterPercentage > 0 && Random::global().value() < tasterPercentage &&
      !tasterLimitter.isLimited(false)) {
    target = tasterValue.target;
    amount = tasterValue.amount;
    isTaster = true;
    return;
  }
  CommoditySinks* sinks = amountFromSinks.get();
  if (!sinks) {
    float v = randomAndCap(amount);
    Commodity* own = _asCommodity();
    amount = own ? own->getRoundedValue(v) : v;
    return;
  }
  if (amountFromPercentages.empty()) {
    sizeFromSinks(*sinks, limitCurrency.get(), 1);
    return;
  }
  // One draw is held against a running sum. With buckets of 0.5 and 0.3, a draw of 0.6 passes the
  // first and lands in the second (sum 0.8); a draw of 0.9 lands in none and leaves the configured
  // value.
  float r = Random::global().value();
  float sum = 0;
  for (const AutoCommodityValuePercentage& bucket : amountFromPercentages) {
    sum += bucket.percentage;
    if (r < sum) {
      sizeFromSinks(*sinks, bucket.currency.get(), bucket.amountMultiply);
      return;
    }
  }
}

bool AutoCommodityValue::sizeFromSinks(CommoditySinks& sinks, Commodity* limit, float multiply) {
  // What the player cannot afford yet comes first; otherwise anything priced.
  auto price = sinks.getNextTransactionValue(true, limit, returnSmallest);
  if (!price) price = sinks.getNextTransactionValue(false, limit, returnSmallest);
  // Without a price, target and amount stay as adjust restored them.
  if (!price) return false;
  Commodity* c = price->_asCommodity();
  // The caps bound the share before multiply applies: a price of 1000 at 0.2 gives 200, a cap of
  // 150 cuts it, and a factor of 2 makes 300.
  float v = randomAndCap(std::trunc(price->amount * amountPercentage)) * multiply;
  target = price->target;
  amount = c ? c->getRoundedValue(v) : v;
  return true;
}

float AutoCommodityValue::randomAndCap(float v) const {
  if (randomPercentage > 0) {
    // The draw is stretched to -1..1 around v: with v 100 and a spread of 0.1, a draw of 0.75
    // gives 105. An exponent of 2 turns a draw of 0.5 into 0.25 and so 100 into 95, favouring
    // small rewards.
    float r = Random::global().value();
    if (logarithmicRandom > 1) r = std::pow(r, logarithmicRandom);
    v = v + randomPercentage * ((r - 0.5f) * 2) * v;
  }
  v = std::max(v, amountMinCap);
  if (amountMaxCap > 0) v = std::min(v, amountMaxCap);
  return v;
}

void AutoCommodityValue::markTasterUsed() {
  if (!isTaster) return;
  // The use is counted before adjust, whose limiter check then sees it.
  tasterLimitter.markUsed();
  adjust();
}
