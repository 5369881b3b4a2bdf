#pragma once
// A value between minValue and maxValue set by dragging: the fill rectangle spans from the
// start to the value, the handle sits at the value, along the direction. A press on the
// track jumps there; a press on the handle drags it without a jump.
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  TW_CLASS(Slider, Selectable)
public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  Direction direction = Direction::LeftToRight;  // where the minimum is
  float minValue = 0.0f;          // value at the start
  float maxValue = 1.0f;          // value at the end
  bool wholeNumbers = false;      // values are rounded to integers
  Event<float> onValueChanged;    // raised with the new value when it changes

  float value() const;
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as 0..1 between min and max.
  float normalizedValue() const;
  void setNormalizedValue(float n);

  void onEnable() override;
  void update() override;
  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onInitializePotentialDrag(PointerEventData& e) override;

private:
  float clampValue(float v) const;
  void set(float v, bool notify);
  void updateVisuals();
  void updateDrag(const PointerEventData& e);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  RectTransform* dragArea() const;

  float _value = 0.0f;
  Vector2 _offset;
};

}  // namespace engine
