// Registration of the value container kinds, which have no code of their own.
#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/CommonValueContainer.h"
#include "economy/containers/MultiValueContainer.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"

// The registrations here share the field name "content", but the value class differs for each, so
// each cast spells out its own. A cast copied from another container with the wrong value class
// does not compile.
TW_REGISTER(CommodityValueContainer) {
  r.field("content", static_cast<std::shared_ptr<CommodityValue> CommodityValueContainer::*>(
                         &CommodityValueContainer::content))
      .transfer();
}

TW_REGISTER(CommonValueContainer) {
  r.field("content",
          static_cast<std::shared_ptr<CommonValue> CommonValueContainer::*>(&CommonValueContainer::content))
      .transfer();
}

// content is inherited from ContainerOf<MultiValue>, so its address has a base class's member
// pointer type; the cast makes it a member of the registered class.
TW_REGISTER(MultiValueContainer) {
  r.field("content", static_cast<std::shared_ptr<MultiValue> MultiValueContainer::*>(&MultiValueContainer::content))
      .transfer();
}

TW_REGISTER(AutoCommodityValueContainer) {
  r.field("content", static_cast<std::shared_ptr<AutoCommodityValue> AutoCommodityValueContainer::*>(
                         &AutoCommodityValueContainer::content))
      .transfer();
}
