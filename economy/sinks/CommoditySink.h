#pragma once
// A place where the player can spend a commodity (a store, a sweepstake, an upgrade screen, a
// catalog), reporting the price of the next thing it offers.
#include <memory>

#include "engine/core/Behaviour.h"
#include "framework/core/Unit.h"

// Commodities know their store, and a store is a sink: declared here, not included.
class Commodity;
class CommodityValue;

class CommoditySink : public engine::Behaviour {
  TW_CLASS(CommoditySink, engine::Behaviour)
public:
  // The next price asked; with a limit only a price in that commodity counts; none when the
  // sink offers nothing now.
  virtual std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) = 0;
  // The unit of what the sink gives.
  virtual Unit getUnit() = 0;

  // sinkValue gives a price.
  bool isAvailable(Commodity* limit);
};
