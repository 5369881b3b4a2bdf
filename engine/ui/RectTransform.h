#pragma once
// The rectangle of a UI object, a component beside its Transform. The rectangle follows from
// the parent's rectangle through the anchors (fractions of the parent), the size delta (size
// beyond the anchored span), the pivot (fraction of the own rectangle that the position
// names) and the anchored position (pivot offset from the anchor point). Setting a value
// writes the Transform's local position at once, and the children's when the size changed;
// the layout pass does the same every frame for objects moved or resized otherwise. A local
// position set on the Transform directly (or kept by a re-parenting) moves the anchored
// position by as much.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

class RectTransform final : public Component {
  TW_CLASS(RectTransform, Component)
public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin() const { return _anchorMin; }
  void setAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return _anchorMax; }
  void setAnchorMax(Vector2 v);
  Vector2 pivot() const { return _pivot; }
  void setPivot(Vector2 v);
  Vector2 sizeDelta() const { return _sizeDelta; }
  void setSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const {
    adopt();
    return {_anchoredPosition.x, _anchoredPosition.y};
  }
  void setAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const {
    adopt();
    return _anchoredPosition;
  }
  void setAnchoredPosition3D(Vector3 v);
  // Corner offsets from the anchors: lower-left and upper-right.
  Vector2 offsetMin() const;
  void setOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void setOffsetMax(Vector2 v);

  // The rectangle in the object's own space (its pivot at the origin).
  Rect rect() const;
  // Corners bottom-left, top-left, top-right, bottom-right; local, or in world space.
  void getLocalCorners(Vector3 out[4]) const;
  void getWorldCorners(Vector3 out[4]) const;
  // Size along one axis, keeping the anchors.
  void setSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, at `inset` from it, with `size` along that axis.
  void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The parent's rectangle component, if the parent has one.
  RectTransform* parentRect() const;
  // The rectangle of an object, or null.
  static RectTransform* of(const GameObject* object);
  // Writes the Transform's local position from the rectangle; with `children`, the
  // descendants' as well (their anchor points depend on this size).
  void apply(bool children);

private:
  friend class LayoutRebuilder;
  friend class Canvas;
  void changed(bool sizeChanged);
  // Takes a move made on the Transform since the last write into the anchored position.
  void adopt() const;

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100.0f, 100.0f};
  mutable Vector3 _anchoredPosition;
  // What the layout pass saw last, to tell size and parent changes.
  Vector2 _seenSize{-1.0f, -1.0f};
  const void* _seenParent = nullptr;
  bool _seen = false;
  // The local position last written, to tell moves made on the Transform itself.
  mutable Vector3 _written;
  bool _hasWritten = false;
  // Set on canvas roots whose placement the canvas owns.
  bool _drivenByCanvas = false;
  // The parent's rectangle as last looked up, valid while the parent object is the same.
  mutable const GameObject* _parentObject = nullptr;
  mutable Ref<RectTransform> _parentRect;
};

}  // namespace engine
