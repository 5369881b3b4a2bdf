#pragma once
// A texture (or a part of it, uvRect) stretched over a rectangle.
#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  TW_CLASS(RawImage, Graphic)
public:
  std::shared_ptr<Texture> texture;   // the texture shown; none draws plain colour
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // the part of the texture shown, 0..1

  std::shared_ptr<Texture> mainTexture() const override { return texture; }
  void onPopulateMesh(VertexHelper& vh) override;
  bool setNativeSize() override;
};

}  // namespace engine
