#pragma once
// Draws the graphic's mesh four times behind it, offset diagonally by effectDistance.
#include "engine/ui/Shadow.h"

namespace engine {

class Outline : public Shadow {
  TW_CLASS(Outline, Shadow)
public:
  void modifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
