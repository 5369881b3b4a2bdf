#pragma once
// The catalog of an inventory as a sink: the cheapest "price" among the catalog items the
// inventory could still take.
#include "economy/CommodityValue.h"
#include "economy/sinks/CommoditySink.h"
#include "engine/core/Ref.h"

class Inventory;

class InventorySink : public CommoditySink {
  TW_CLASS(InventorySink, CommoditySink)
public:
  // The inventory whose reference catalog is offered.
  engine::Ref<Inventory> targetInventory;

  std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) override;
  // The unit of the reference catalog.
  Unit getUnit() override;
};
