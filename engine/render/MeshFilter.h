#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
  TW_CLASS(MeshFilter, Component)
public:
  std::shared_ptr<Mesh> mesh;  // shared: changing it changes every filter that holds it
  // Run before the mesh is drawn or its bounds read: a mesh made from moving parts is then
  // built only on the frames that use it. Not copied with the object.
  std::function<void()> beforeUse;

  // Brings the mesh up to date (runs beforeUse).
  void prepare() const {
    if (beforeUse) beforeUse();
  }
};

}  // namespace engine
