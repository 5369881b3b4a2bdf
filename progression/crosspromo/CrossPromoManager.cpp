/*
 * Opens a stored store page address in the system browser and sets up a menu button from fixed
 * answers. The activator asks the facade each time it is enabled and switches its two objects on
 * or off by the replies. It creates the facade when there is none, so a menu needs no prepared
 * instance.
 */
#include "progression/crosspromo/CrossPromoManager.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "progression/crosspromo/CrossPromoAd.h"
#include "services/WebLink.h"

TW_REGISTER(CrossPromoManager) {
  r.field("androidPageUrlDyn", &CrossPromoManager::androidPageUrlDyn);
  r.method("showCrossPromoNews", &CrossPromoManager::showCrossPromoNews);
  r.method("isCrossPromoNewsAvailable", &CrossPromoManager::isCrossPromoNewsAvailable);
  r.method("getAmountOfUnreadCrossPromoNewsAvailable", &CrossPromoManager::getAmountOfUnreadCrossPromoNewsAvailable);
  r.method("canShowPromos", &CrossPromoManager::canShowPromos);
  r.method("cachePromoNews", &CrossPromoManager::cachePromoNews);
  r.method("showCrossPromoSplashAtMain", &CrossPromoManager::showCrossPromoSplashAtMain);
  r.method("showCrossPromoSplashAtMainInternal", &CrossPromoManager::showCrossPromoSplashAtMainInternal);
  r.method("showCrossPromoSplashAtResultScreen", &CrossPromoManager::showCrossPromoSplashAtResultScreen);
  r.method("showCrossPromoSplashAtResultScreenInternal", &CrossPromoManager::showCrossPromoSplashAtResultScreenInternal);
}

TW_REGISTER(CrossPromoNewsActivator) {
  r.field("target", &CrossPromoNewsActivator::target);
  r.field("number", &CrossPromoNewsActivator::number);
}

// False means that no page was opened: the address was refused, the platform service is absent, or
// its openURL reported failure.
bool CrossPromoManager::showCrossPromoNews() {
  const std::string url = androidPageUrlDyn._value();
  // The address may come from remote settings: only a web page is opened.
  if (!WebLink::isWebAddress(url)) {
    engine::Log::warning(engine::cat("CrossPromoManager: the store page \"", url, "\" is not an http(s) address"));
    return false;
  }
  engine::SystemInfo* system = engine::Services::systemInfo();
  return system && system->openURL(url);
}

void CrossPromoNewsActivator::onEnable() {
  if (!CrossPromoManager::hasInstance()) {
    // The facade has no state of its own: one made here serves the menu's button.
    engine::GameObject* facade = engine::GameObject::create("CrossPromoManager");
    // The component has to be added before i() is asked for below, because the result is used
    // straight away.
    facade->addComponent<CrossPromoManager>();
  }
  CrossPromoManager* facade = CrossPromoManager::i();
  // Both references are optional; one that is unset or whose object is gone is passed over.
  if (engine::GameObject* t = target.get()) t->setActive(facade->isCrossPromoNewsAvailable());
  if (engine::Text* n = number.get()) {
    const int unread = facade->getAmountOfUnreadCrossPromoNewsAvailable();
    // Only the badge's visibility is set and its text stays untouched. The facade reports 0
    // unread, and 0 > 0 is false, so the badge is hidden.
    n->gameObject()->setActive(unread > 0);
  }
}
