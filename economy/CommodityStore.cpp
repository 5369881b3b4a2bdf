/*
 * Makes the purchase and close notifications and openStore reachable by name through reflection;
 * openNotification is not registered.
 */
#include "economy/CommodityStore.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(CommodityStore) {
  r.field("purchaseCompletedNotification", &CommodityStore::purchaseCompletedNotification);
  r.field("closeNotification", &CommodityStore::closeNotification);
  r.method("openStore", &CommodityStore::openStore);
}
