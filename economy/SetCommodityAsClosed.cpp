/*
 * On awake, writes setClosedTo into the target commodity if the mask is active; with an inactive
 * mask or no target, the commodity stays untouched.
 */
#include "economy/SetCommodityAsClosed.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(SetCommodityAsClosed) {
  r.field("setForVersion", &SetCommodityAsClosed::setForVersion);
  r.field("targetCommodity", &SetCommodityAsClosed::targetCommodity);
  r.field("setClosedTo", &SetCommodityAsClosed::setClosedTo);
}

void SetCommodityAsClosed::awake() {
  Behaviour::awake();
  if (Commodity* c = targetCommodity.get(); c && setForVersion.isActive()) c->setClosed(setClosedTo);
}
