#pragma once
// A behaviour standing in for a commodity, and a currency derived from it, as value targets.
#include "engine/core/Behaviour.h"

namespace datatest {

class TestCommodity : public engine::Behaviour {
  TW_CLASS(TestCommodity, engine::Behaviour)
};

class TestCurrency : public TestCommodity {
  TW_CLASS(TestCurrency, TestCommodity)
};

}  // namespace datatest
