/*
 * Brings up the currency panel by naming it to the menu's panel switch; without a switch the call
 * does nothing.
 */
#include "ui/MenuInterfaceBase.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(MenuInterfaceBase) {
  r.field("panelSwitch", &MenuInterfaceBase::panelSwitch);
  r.method("showAllMonetizationLayers", &MenuInterfaceBase::showAllMonetizationLayers);
}

void MenuInterfaceBase::showAllMonetizationLayers() {
  if (ActiveSwitch* s = panelSwitch.get()) s->setActive("CurrencyDisplays");
}
