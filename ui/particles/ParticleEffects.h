#pragma once
// The scene's registry of particle systems, looked up by their object names. At creation
// every system can be warmed up: moved to warmUpPosition and made to emit one particle, so
// each has run once before gameplay needs it.
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/Singleton.h"

class ParticleEffects : public SingletonBehaviour<ParticleEffects> {
  TW_CLASS(ParticleEffects, engine::Behaviour)
public:
  void awake() override;
  // The first registered system whose object has that name, or null.
  engine::ParticleSystem* get(std::string_view name) const;
  // get, then moves the system to the position; null (and nothing moved) for an unknown name.
  engine::ParticleSystem* getAt(std::string_view name, engine::Vector3 position) const;

  std::vector<engine::Ref<engine::ParticleSystem>> systems;  // the registry
  bool warmUpOnAwake = true;                                 // warm every system up at creation
  engine::Ref<engine::Transform> warmUpPosition;             // where the warm-up happens
};
