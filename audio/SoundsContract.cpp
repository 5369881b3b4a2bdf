/*
 * Forwards a sound id to the manager, or does nothing when none exists.
 */
#include "audio/SoundsContract.h"

#include "audio/SoundFXManager.h"

void SoundsContract::playSound(const std::string& id) {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}
