#pragma once
// Implemented by a component that draws the sky, so that quality choices can swap its material.
#include <memory>

namespace engine {
class Material;
}

class SkyMaterialReceiver {
public:
  virtual ~SkyMaterialReceiver() = default;
  virtual void setSkyMaterial(std::shared_ptr<engine::Material> material) = 0;
};
