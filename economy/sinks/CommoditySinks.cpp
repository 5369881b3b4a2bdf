/*
 * Asks the listed sinks for their current prices and sorts them by whether the player can pay now.
 * The yes-or-no queries are built on the first-match searches, and the choice of the next purchase
 * scans the list with its own rules. Prices are requested afresh on each query, nothing is cached.
 */
#include "economy/sinks/CommoditySinks.h"

#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(CommoditySink) {}

TW_REGISTER(CommoditySinks) { r.field("targets", &CommoditySinks::targets); }

CommoditySink* CommoditySinks::isAnyInNeed(Commodity* limit) {
  for (auto& t : targets)
    if (CommoditySink* s = t.get())
      if (auto price = s->sinkValue(limit); price && !canPayNow(*price)) return s;
  return nullptr;
}

// Also true when the list has sinks but none of them gives a price.
bool CommoditySinks::isAllInNeed(Commodity* limit) { return isEnoughForOne(limit) == nullptr; }

CommoditySink* CommoditySinks::isEnoughForOne(Commodity* limit) {
  for (auto& t : targets)
    if (CommoditySink* s = t.get())
      if (auto price = s->sinkValue(limit); price && canPayNow(*price)) return s;
  return nullptr;
}

bool CommoditySinks::isEnoughForAll(Commodity* limit) { return isAnyInNeed(limit) == nullptr; }

bool CommoditySinks::isAnyAvailable(Commodity* limit) {
  for (auto& t : targets)
    if (CommoditySink* s = t.get(); s && s->isAvailable(limit)) return true;
  return false;
}

CommoditySink* CommoditySinks::getNextTransactionSink(bool returnOnlyMissing, Commodity* limit, bool returnSmallest) {
  CommoditySink* best = nullptr;
  float bestAmount = 0;
  for (auto& t : targets) {
    CommoditySink* s = t.get();
    if (!s) continue;
    auto price = s->sinkValue(limit);
    if (!price) continue;
    // With returnOnlyMissing an affordable sink is passed over; otherwise the first one ends the
    // search, even if an unaffordable candidate was already found.
    if (canPayNow(*price)) {
      if (!returnOnlyMissing) return s;
      continue;
    }
    float a = price->amount;
    // Ties are settled pairwise, so of three equal prices the last wins half the time and the
    // first two a quarter each.
    bool replace = !best || (returnSmallest ? a < bestAmount : a > bestAmount) ||
                   (a == bestAmount && Random::global().value() > 0.5f);
    if (replace) {
      best = s;
      bestAmount = a;
    }
  }
  return best;
}

std::shared_ptr<CommodityValue> CommoditySinks::getNextTransactionValue(bool returnOnlyMissing, Commodity* limit,
                                                                        bool returnSmallest) {
  CommoditySink* s = getNextTransactionSink(returnOnlyMissing, limit, returnSmallest);
  // The chosen sink is asked again with the same limit, so the price stays in the requested
  // commodity.
  return s ? s->sinkValue(limit) : nullptr;
}
