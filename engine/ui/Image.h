#pragma once
// A sprite in a rectangle: stretched (Simple, optionally keeping the sprite's aspect), nine-
// sliced by the sprite's border (Sliced; Tiled draws the same), or partly shown (Filled:
// horizontally, vertically or radially, by fillAmount). Without a sprite it is a plain
// colour rectangle.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Sprite;

class Image : public Graphic, public ILayoutElement {
  TW_CLASS(Image, Graphic)
public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90
  // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2,
  // Right 3; Radial360 Bottom 0, Right 1, Top 2, Left 3.

  std::shared_ptr<Sprite> sprite;         // the picture; none draws plain colour
  Type imageType = Type::Simple;          // how the sprite fills the rectangle ("type" names the class in scene files)
  bool preserveAspect = false;            // Simple and Filled keep the sprite's aspect
  bool fillCenter = true;                 // Sliced draws the middle part
  FillMethod fillMethod = FillMethod::Radial360;  // how Filled cuts the picture
  int fillOrigin = 0;                     // where the fill starts (see above)
  bool fillClockwise = true;              // radial fills turn clockwise
  float pixelsPerUnitMultiplier = 1.0f;   // scales the sliced border

  float fillAmount() const { return _fillAmount; }
  void setFillAmount(float f);

  std::shared_ptr<Texture> mainTexture() const override;
  void onPopulateMesh(VertexHelper& vh) override;
  bool setNativeSize() override;
  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;

  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }

private:
  Rect drawingRect() const;
  void simple(VertexHelper& vh, Rect r) const;
  void sliced(VertexHelper& vh, Rect r) const;
  void filled(VertexHelper& vh, Rect r) const;

  float _fillAmount = 1.0f;
};

}  // namespace engine
