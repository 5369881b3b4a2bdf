#pragma once
// Base of the menu views: a panel switch whose child "CurrencyDisplays" controls can bring up.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "ui/ActiveSwitch.h"

class MenuInterfaceBase : public engine::Behaviour {
  TW_CLASS(MenuInterfaceBase, engine::Behaviour)
public:
  // Makes the panel's "CurrencyDisplays" child its only active one.
  void showAllMonetizationLayers();

  engine::Ref<ActiveSwitch> panelSwitch;  // the panels of the menu
};
