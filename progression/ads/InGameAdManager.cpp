#include "progression/ads/InGameAdManager.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(InGameAdManager) {
  r.field("useInGameAdsDynamic", &InGameAdManager::useInGameAdsDynamic);
  r.field("noFillDisablesObjects", &InGameAdManager::noFillDisablesObjects);
  r.method("onBeforeInit", &InGameAdManager::onBeforeInit);
}

bool InGameAdManager::inGameAdsActive() const { return useInGameAdsDynamic._value() && !disabled; }

// The switch is read here as the network starts, so a damaged value shows in the log early.
void InGameAdManager::onBeforeInit() { (void)useInGameAdsDynamic._value(); }
