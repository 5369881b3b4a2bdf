#pragma once
// Fits the visible (trimmed) part of an image's sprite inside the parent rectangle: the image
// is sized so that the visible part fills the parent along its tighter axis (never enlarged
// beyond maxUpscale) with the sprite's aspect kept, and moved so that the visible part's
// centre lands on the parent's pivot. The image is anchored to fill its parent.
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

class CenterUIImageBounds : public engine::UIBehaviour {
  TW_CLASS(CenterUIImageBounds, engine::UIBehaviour)
public:
  void UpdateImageLocation();

  void onEnable() override { UpdateImageLocation(); }
  void update() override;
  void onRectTransformDimensionsChange() override { UpdateImageLocation(); }
  void onTransformParentChanged() override { UpdateImageLocation(); }
  void onCanvasHierarchyChanged() override { UpdateImageLocation(); }

  float maxUpscale = 3;              // largest enlargement of the visible part
  engine::Vector2 forceSize;         // when not zero, used in place of the parent's size
  engine::Vector2 oldParentSize;     // parent size at the last fit (run time)

private:
  engine::Vector2 parentSize() const;
  bool _updating = false;
};
