/*
 * Lifecycle hooks with a flag each request one sound from SoundFXManager by id, and disabling can
 * stop it again. An empty id or an absent manager makes every request a no-op.
 */
#include "audio/ActivationSoundFX.h"

#include "audio/SoundFXManager.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(ActivationSoundFX) {
  r.field("onActivationSoundFX", &ActivationSoundFX::onActivationSoundFX);
  r.field("onEnable", &ActivationSoundFX::onEnable_);
  r.field("onAwake", &ActivationSoundFX::onAwake);
  r.field("onStart", &ActivationSoundFX::onStart);
  r.field("stopOnDisable", &ActivationSoundFX::stopOnDisable);
  r.field("delay", &ActivationSoundFX::delay);
}

void ActivationSoundFX::awake() {
  if (onAwake) playSound();
}

void ActivationSoundFX::start() {
  if (onStart) playSound();
}

void ActivationSoundFX::onEnable() {
  if (onEnable_) playSound();
}

void ActivationSoundFX::onDisable() {
  // The manager is checked here too, since it may be gone by the time this object is disabled.
  if (!stopOnDisable || onActivationSoundFX.empty() || !SoundFXManager::hasInstance()) return;
  SoundFXManager::i()->stop(onActivationSoundFX);
}

void ActivationSoundFX::playSound() {
  if (onActivationSoundFX.empty() || !SoundFXManager::hasInstance()) return;
  SoundFXManager::i()->delayedPlay(onActivationSoundFX, delay);
}
