#pragma once
// Shortcuts that move a particle system to a point before emitting or playing it.
#include "engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
}

class ParticleSystemExtension {
public:
  // Moves the system to the position and emits that many particles at once.
  static void EmitFrom(engine::ParticleSystem* system, engine::Vector3 position, int amount);
  // Moves the system to the position and plays it.
  static void PlayAt(engine::ParticleSystem* system, engine::Vector3 position);
};
