#pragma once
// Draws the graphic's mesh once more behind it, offset by effectDistance in the effect colour.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/BaseMeshEffect.h"

namespace engine {

class Shadow : public BaseMeshEffect {
  TW_CLASS(Shadow, BaseMeshEffect)
public:
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};  // colour of the copy
  Vector2 effectDistance{1.0f, -1.0f};        // offset of the copy, in canvas units
  bool useGraphicAlpha = true;                // the copy's alpha follows the graphic's

  void modifyMesh(VertexHelper& vh) override;

protected:
  // Copies of the first `count` vertices offset by (x, y) in the effect colour, put behind
  // the mesh (before its vertices).
  void addCopyBehind(VertexHelper& vh, int count, float x, float y) const;
};

}  // namespace engine
