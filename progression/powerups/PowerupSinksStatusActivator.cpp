/*
 * Lets the base set the status, then corrects it in one direction: a target left off is switched
 * on, and its counterpart off, when the status is shown and the powerup inventory is not empty.
 */
#include "progression/powerups/PowerupSinksStatusActivator.h"

#include "engine/reflect/Registry.h"
#include "progression/powerups/Powerups.h"

using namespace engine;

TW_REGISTER(PowerupSinksStatusActivator) {}

void PowerupSinksStatusActivator::updateStatus() {
  CommoditySinksStatusActivator::updateStatus();
  GameObject* on = target.get();
  if (!on || on->activeSelf() || !isShown() || !Powerups::hasInstance()) return;
  Inventory* inventory = Powerups::i()->_inventory();
  if (!inventory || inventory->Length() == 0) return;
  on->setActive(true);
  if (GameObject* off = offTarget.get()) off->setActive(false);
}
