/*
 * Gives a menu layer two methods, callable by name, that switch its object on and off.
 */
#include "ui/UILayer.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

void UILayer::showLayer() { gameObject()->setActive(true); }

void UILayer::hideLayer() { gameObject()->setActive(false); }

TW_REGISTER(UILayer) {
  r.method("showLayer", &UILayer::showLayer);
  r.method("hideLayer", &UILayer::hideLayer);
}
