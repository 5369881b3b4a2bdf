/*
 * Publishes its replacers for value holders when its build variant is active; otherwise it leaves
 * the installed set alone.
 */
#include "economy/values/CommodityValueInitReplacers.h"

#include "economy/values/CommodityValueHolders.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(CommodityValueInitReplacers) {
  r.field("setForVersion", &CommodityValueInitReplacers::setForVersion);
  r.field("replacers", &CommodityValueInitReplacers::replacers);
}

void CommodityValueInitReplacers::awake() {
  Behaviour::awake();
  // Holders get a copy, independent of this component's lifetime.
  if (setForVersion.isActive())
    CommodityValueHolders::setInitReplacers(std::make_shared<CommodityValueReplacers>(replacers));
}
