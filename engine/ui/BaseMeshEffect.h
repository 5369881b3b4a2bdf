#pragma once
// A component that changes the mesh of the graphic on its object after it is built.
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class BaseMeshEffect : public UIBehaviour {
  TW_CLASS(BaseMeshEffect, UIBehaviour)
public:
  virtual void modifyMesh(VertexHelper& vh) {}
};

}  // namespace engine
