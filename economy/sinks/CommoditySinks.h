#pragma once
// A list of sinks answering what the player can afford and what to save for next. A price can
// be paid now when its commodity's test without dialogs passes; sinks without a price are
// skipped by every query. A limit (none: any commodity) narrows every sink to one commodity.
#include <memory>
#include <vector>

#include "economy/CommodityValue.h"
#include "economy/sinks/CommoditySink.h"
#include "engine/core/Ref.h"

class CommoditySinks : public engine::Behaviour {
  TW_CLASS(CommoditySinks, engine::Behaviour)
public:
  // The sinks, in the order the first-match queries visit them.
  std::vector<engine::Ref<CommoditySink>> targets;

  // The first priced sink that cannot be paid now, or null.
  CommoditySink* isAnyInNeed(Commodity* limit = nullptr);
  // No priced sink can be paid now (true for an empty list).
  bool isAllInNeed(Commodity* limit = nullptr);
  // The first priced sink that can be paid now, or null.
  CommoditySink* isEnoughForOne(Commodity* limit = nullptr);
  // Every priced sink can be paid now (true for an empty list).
  bool isEnoughForAll(Commodity* limit = nullptr);
  bool isAnyAvailable(Commodity* limit = nullptr);
  // The sink to spend on next: an affordable one at once unless returnOnlyMissing, else the
  // cheapest (returnSmallest) or dearest unaffordable one, a coin flip deciding ties.
  CommoditySink* getNextTransactionSink(bool returnOnlyMissing, Commodity* limit, bool returnSmallest);
  // That sink's price, or none.
  std::shared_ptr<CommodityValue> getNextTransactionValue(bool returnOnlyMissing, Commodity* limit, bool returnSmallest);

  // Whether the price can be paid now, without dialogs.
  static bool canPayNow(CommodityValue& price) { return price.canBeDecFromTarget(false); }
};
