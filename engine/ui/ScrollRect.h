#pragma once
// A scroll view: dragging moves the content inside the viewport (horizontally and/or
// vertically); at the edges the content is held (Clamped) or stretches and springs back
// (Elastic); after a drag it keeps moving with its velocity, slowing by decelerationRate per
// second, when inertia is on. onValueChanged reports the normalized position whenever the
// content, its size or the view changed. Moves happen in lateUpdate on unscaled time.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  TW_CLASS(ScrollRect, UIBehaviour)
public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;    // the moved rectangle
  Ref<RectTransform> viewport;   // the visible window (default: this object's rectangle)
  bool horizontal = true;        // drags move the content sideways
  bool vertical = true;          // drags move the content up and down
  MovementType movementType = MovementType::Elastic;  // what happens at the edges
  float elasticity = 0.1f;       // spring-back time of Elastic, seconds
  bool inertia = true;           // keep moving after a drag
  float decelerationRate = 0.135f;  // velocity kept after one second of coasting
  Vector2 velocity;              // content speed, canvas units per second
  Event<Vector2> onValueChanged; // raised with normalizedPosition

  // 0..1 along each axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
  Vector2 normalizedPosition();
  void setNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition();
  void setHorizontalNormalizedPosition(float v) { setNormalizedPositionOnAxis(v, 0); }
  float verticalNormalizedPosition();
  void setVerticalNormalizedPosition(float v) { setNormalizedPositionOnAxis(v, 1); }
  // Stops any motion.
  void stopMovement() { velocity = Vector2(); }
  bool isDragging() const { return _dragging; }

  void onInitializePotentialDrag(PointerEventData& e) override;
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;
  void lateUpdate() override;
  void onDisable() override;

private:
  RectTransform* viewRect() const;
  void updateBounds();
  Vector2 calculateOffset(Vector2 delta) const;
  void setContentAnchoredPosition(Vector2 p);
  void setNormalizedPositionOnAxis(float value, int axis);
  void updatePrevData();

  Rect _viewBounds;
  Rect _contentBounds;
  Rect _prevViewBounds;
  Rect _prevContentBounds;
  Vector2 _prevPosition;
  Vector2 _pointerStart;
  Vector2 _contentStart;
  bool _dragging = false;
  bool _hasPrev = false;
};

}  // namespace engine
