#pragma once
// A sink asking a fixed price (or none), for the sink-list tests.
#include <memory>

#include "economy/Commodity.h"
#include "economy/CommodityValue.h"
#include "economy/sinks/CommoditySink.h"

namespace economytest {

class FixedSink : public CommoditySink {
  TW_CLASS(FixedSink, CommoditySink)
public:
  // The price asked; none offers nothing.
  std::shared_ptr<CommodityValue> price;
  // What it gives.
  Unit unit;

  std::shared_ptr<CommodityValue> sinkValue(Commodity* limit) override {
    if (!price || (limit && price->_commodity() != static_cast<engine::Behaviour*>(limit))) return nullptr;
    return std::make_shared<CommodityValue>(price.get());
  }
  Unit getUnit() override { return unit; }
};

}  // namespace economytest
