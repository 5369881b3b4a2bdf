/*
 * Keeps a map from object name to sound effect and forwards play, stop and delay calls to the
 * effect that an id selects. awake fills the map from the object's children, add can extend it
 * later, and the by-id calls go through getSoundFX, which decides what a missing id yields. Once
 * onDestroy has set _destroyed, those calls return before any lookup.
 */
#include "audio/SoundFXManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(SoundFXManager) {
  r.field("silentFx", &SoundFXManager::silentFx);
  r.field("silentMultiFx", &SoundFXManager::silentMultiFx);
  r.field("reportMissingIds", &SoundFXManager::reportMissingIds);
  r.method("play", static_cast<void (SoundFXManager::*)(std::string_view)>(&SoundFXManager::play));
}

void SoundFXManager::awake() {
  for (SoundFX* fx : gameObject()->getComponentsInChildren<SoundFX>()) add(fx);
}

// The flag is set before the base class tears down, so a play or stop arriving during that step
// already does nothing.
void SoundFXManager::onDestroy() {
  _destroyed = true;
  SingletonBehaviour<SoundFXManager>::onDestroy();
}

bool SoundFXManager::add(SoundFX* fx) {
  if (!fx) return false;
  const std::string& name = fx->gameObject()->name();
  // The first effect of a name keeps it. A duplicate is logged and left out, and awake carries on
  // with the rest.
  if (_sounds.count(name)) {
    Log::error(cat("Double Sound FX, name: ", name));
    return false;
  }
  _sounds.emplace(name, Ref<SoundFX>(fx));
  return true;
}

SoundFX* SoundFXManager::find(std::string_view id) const {
  auto it = _sounds.find(id);
  return it == _sounds.end() ? nullptr : it->second.get();
}

SoundFX* SoundFXManager::getSoundFX(std::string_view id) {
  if (id.empty() || !gameObject()) return nullptr;
  // With nothing registered the answer is silentFx whether or not reportMissingIds is set.
  if (_sounds.empty()) return silentFx.get();
  if (SoundFX* fx = find(id)) return fx;
  return reportMissingIds ? silentFx.get() : nullptr;
}

SoundFXMulti* SoundFXManager::getSoundFXMulti(std::string_view id) {
  if (id.empty()) return nullptr;
  // dynamic_cast turns null into null, so an unknown id and an effect of another type take the
  // same fallback below.
  if (auto* multi = dynamic_cast<SoundFXMulti*>(find(id))) return multi;
  return reportMissingIds ? silentMultiFx.get() : nullptr;
}

void SoundFXManager::play(std::string_view id) {
  if (id.empty() || _destroyed) return;
  if (SoundFX* fx = getSoundFX(id)) fx->play();
}

void SoundFXManager::play(std::string_view id, float volume, std::optional<float> pitch) {
  if (id.empty() || _destroyed) return;
  if (SoundFX* fx = getSoundFX(id)) fx->play(volume, pitch);
}

void SoundFXManager::delayedPlay(std::string_view id, float delay) {
  if (id.empty() || _destroyed || !gameObject()) return;
  if (SoundFX* fx = getSoundFX(id)) fx->delayedPlay(delay);
}

void SoundFXManager::cancelDelayedPlay(std::string_view id) {
  if (id.empty() || _destroyed) return;
  if (SoundFX* fx = getSoundFX(id)) fx->cancelDelayedPlay();
}

void SoundFXManager::stop(std::string_view id) {
  if (id.empty() || _destroyed) return;
  if (SoundFX* fx = getSoundFX(id)) fx->stop();
}
