#pragma once
// Base of the UI components: the layout pass tells them when their rectangle's size or their
// parent changed, and enabling or disabling one asks for a new layout pass.
#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;
class Canvas;

class UIBehaviour : public Behaviour {
  TW_CLASS(UIBehaviour, Behaviour)
public:
  // The rectangle of this object (null when the object has none).
  RectTransform* rectTransform() const;
  // The nearest canvas on this object or above it.
  Canvas* canvas() const;

  // Called by the layout pass when the object's rectangle changed size.
  virtual void onRectTransformDimensionsChange() {}
  // Called by the layout pass when the object moved under another parent.
  virtual void onTransformParentChanged() {}
  // Called by the layout pass when the canvases above may have changed (moved under another
  // parent, or a canvas was enabled or disabled).
  virtual void onCanvasHierarchyChanged() {}

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
