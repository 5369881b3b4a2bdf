#pragma once
// Draws the mesh of the object's MeshFilter with its material: vertex colours times the
// material colour, the main texture at (uv * scale + offset). A mesh whose lists do not fit
// together is not drawn (logged once per mesh change).
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  TW_CLASS(MeshRenderer, Renderer)
public:
  Bounds bounds() const override;
  void submit(RenderQueue& queue) override;

private:
  const void* _reported = nullptr;  // the invalid mesh last logged
};

}  // namespace engine
