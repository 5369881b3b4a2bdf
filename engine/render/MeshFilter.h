#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
  TW_CLASS(MeshFilter, Component)
public:
  std::shared_ptr<Mesh> mesh;  // shared: changing it changes every filter that holds it
};

}  // namespace engine
