#pragma once
// The next affordable upgrade of an inventory's leveled items, as a place to spend currency.
// The answer is kept for a second: the sinks' watchers ask often.
#include <memory>

#include "economy/CommodityValue.h"
#include "economy/sinks/CommoditySink.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Ref.h"
#include "framework/core/Unit.h"

class TuneSink : public CommoditySink {
  TW_CLASS(TuneSink, CommoditySink)
public:
  engine::Ref<Inventory> inventory;
  Unit containerUnit;
  // Only this item is considered; none: every item.
  std::shared_ptr<Item> itemFilter;
  bool cached = false;
  std::shared_ptr<CommodityValue> cachedSinkValue;

  // The limit is not used: the search takes the first affordable price in any currency.
  std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) override;
  Unit getUnit() override { return containerUnit; }
  void clearCache();
};
