/*
 * Moves the system before starting it, so new particles begin at the given point. The system stays
 * there afterwards, and a null system is ignored.
 */
#include "framework/core/ParticleSystemExtension.h"

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

void ParticleSystemExtension::EmitFrom(engine::ParticleSystem* system, engine::Vector3 position, int amount) {
  if (!system) return;
  system->transform()->setPosition(position);
  system->emit(amount);
}

void ParticleSystemExtension::PlayAt(engine::ParticleSystem* system, engine::Vector3 position) {
  if (!system) return;
  system->transform()->setPosition(position);
  system->play();
}
