/*
 * Finds particle systems by a linear search over a list filled from scene data, and can run each
 * of them once at awake.
 */
#include "ui/particles/ParticleEffects.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ParticleEffects) {
  r.field("systems", &ParticleEffects::systems);
  r.field("warmUpOnAwake", &ParticleEffects::warmUpOnAwake);
  r.field("warmUpPosition", &ParticleEffects::warmUpPosition);
}

void ParticleEffects::awake() {
  Transform* at = warmUpPosition.get();
  // Without a warm-up position nothing is warmed up, even when the flag is set.
  if (!warmUpOnAwake || !at) return;
  for (auto& ref : systems)
    if (ParticleSystem* s = ref.get()) {
      s->transform()->setPosition(at->position());
      s->emit(1);
    }
}

ParticleSystem* ParticleEffects::get(std::string_view name) const {
  for (auto& ref : systems)
    if (ParticleSystem* s = ref.get(); s && s->gameObject()->name() == name) return s;
  return nullptr;
}

// Hands out the registered system itself, not a copy, so moving it affects everyone who uses that
// name.
ParticleSystem* ParticleEffects::getAt(std::string_view name, Vector3 position) const {
  ParticleSystem* s = get(name);
  if (s) s->transform()->setPosition(position);
  return s;
}
