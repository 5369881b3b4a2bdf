#pragma once
// Two commodities and a sink list whose sinks carry fixed prices.
#include <memory>

#include "economy/commodity/CommodityFixture.h"
#include "economy/sinks/CommoditySinks.h"
#include "economy/sinks/FixedSink.h"

namespace economytest {

class SinksTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    coins = make("Coins");
    gems = make("Gems");
    sinks = engine::GameObject::create("Sinks")->addComponent<CommoditySinks>();
  }
  // Appends a sink priced in the commodity (amount < 0: no price).
  FixedSink* sink(Commodity* c, float amount) {
    auto* s = engine::GameObject::create("Sink")->addComponent<FixedSink>();
    if (amount >= 0) s->price = std::make_shared<CommodityValue>(c, amount);
    sinks->targets.emplace_back(s);
    return s;
  }
  Commodity* coins = nullptr;
  Commodity* gems = nullptr;
  CommoditySinks* sinks = nullptr;
};

}  // namespace economytest
