#pragma once
// A sink status that also shows its target while powerups wait in the powerup inventory.
#include "economy/displays/CommoditySinksStatusActivator.h"

class PowerupSinksStatusActivator : public CommoditySinksStatusActivator {
  TW_CLASS(PowerupSinksStatusActivator, CommoditySinksStatusActivator)
public:
  void updateStatus() override;
};
