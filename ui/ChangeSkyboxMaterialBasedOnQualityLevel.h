#pragma once
// At low quality levels (at most changeFrom) the sky component on the same object gets a
// cheaper material; nothing when the object has no sky component.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

class ChangeSkyboxMaterialBasedOnQualityLevel : public engine::Behaviour {
  TW_CLASS(ChangeSkyboxMaterialBasedOnQualityLevel, engine::Behaviour)
public:
  void awake() override;

  int changeFrom = 2;                                   // highest quality level that swaps
  std::shared_ptr<engine::Material> optimizedMaterial;  // the cheaper sky material
};
