// Registration and instances of the value-carrying container items.
#include "economy/containers/CommodityValueContainerItem.h"
#include "economy/containers/MultiValueContainerItem.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(CommodityValueContainerItem) {
  // The member is inherited from the ContainerItem template, so its address has the base class's
  // pointer type; the cast turns it into a member pointer of the registered class.
  r.field("container", static_cast<std::shared_ptr<CommodityValueContainer> CommodityValueContainerItem::*>(
                           &CommodityValueContainerItem::container))
      .transfer();
}

TW_REGISTER(MultiValueContainerItem) {
  r.field("container", static_cast<std::shared_ptr<MultiValueContainer> MultiValueContainerItem::*>(
                           &MultiValueContainerItem::container))
      .transfer();
}

// The new instance is built from the given root and this item's own record.
ItemPtr CommodityValueContainerItem::createUnique(JSONNode rootRecord) const {
  return makeInstanceOf<CommodityValueContainerItem>(std::move(rootRecord), data.json);
}

// A separate override keeps the concrete type, so the instance has a MultiValueContainer to fill.
ItemPtr MultiValueContainerItem::createUnique(JSONNode rootRecord) const {
  return makeInstanceOf<MultiValueContainerItem>(std::move(rootRecord), data.json);
}
