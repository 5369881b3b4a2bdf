/*
 * Plays one of two fixed sound effects through the shared sound manager, both reachable by method
 * name through the registry; a call made while no manager exists does nothing.
 */
#include "progression/gacha/GachaMachineSounds.h"

#include "audio/SoundFXManager.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(GachaMachineSounds) {
  r.method("playRandomSound", &GachaMachineSounds::playRandomSound);
  r.method("playCompleteSound", &GachaMachineSounds::playCompleteSound);
}

void GachaMachineSounds::playRandomSound() {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play("Machine");
}

void GachaMachineSounds::playCompleteSound() {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play("MachineComplete");
}
