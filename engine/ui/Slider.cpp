/*
 * Maps a pointer position to a number in a range and shows that number through the anchors of the
 * fill and handle rectangles. Presses and drags go through updateDrag, which turns the position
 * into a 0..1 fraction, and end in set, which clamps, redraws and then raises the event. update
 * redraws as well, so changes to the public range or direction fields show without a setter.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

TW_REGISTER(Slider) {
  r.field("fillRect", &Slider::fillRect);
  r.field("handleRect", &Slider::handleRect);
  r.field("direction", &Slider::direction);
  r.field("minValue", &Slider::minValue);
  r.field("maxValue", &Slider::maxValue);
  r.field("wholeNumbers", &Slider::wholeNumbers);
  r.field("value", &Slider::_value);
  r.field("onValueChanged", &Slider::onValueChanged);
  r.method("setValue", &Slider::setValue);
}

float Slider::clampValue(float v) const {
  // The bounds are sorted first, so a range with minValue above maxValue still clamps correctly.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

// Clamped on reading too, because minValue and maxValue can change after the value was stored.
float Slider::value() const { return clampValue(_value); }
void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0.0f;
  return Mathf::inverseLerp(minValue, maxValue, value());
}

void Slider::setNormalizedValue(float n) { setValue(Mathf::lerp(minValue, maxValue, n)); }

void Slider::set(float v, bool notify) {
  // Both sides of the comparison are clamped and rounded values: with wholeNumbers, moving from 3
  // to 3.4 stores 3 again and raises nothing.
  float old = value();
  _value = clampValue(v);
  updateVisuals();
  if (notify && _value != old) onValueChanged.invoke(_value);
}

void Slider::onEnable() {
  Selectable::onEnable();
  // The registered field is _value itself, not setValue, so a stored value is brought into range
  // here, without an event.
  _value = clampValue(_value);
  updateVisuals();
}

void Slider::update() {
  Selectable::update();
  updateVisuals();
}

// Anchors are fractions of the parent rectangle. At n = 0.3 the fill spans 0 to 0.3 and the handle
// sits at 0.3; reversed, the fill spans 0.7 to 1 and the handle sits at 0.7. A Filled image covers
// the whole parent and is cut by its fill amount instead.
void Slider::updateVisuals() {
  float n = normalizedValue();
  int a = axis();
  auto setAxis = [a](Vector2 v, float f) {
    (a == 0 ? v.x : v.y) = f;
    return v;
  };
  if (RectTransform* fill = fillRect.get()) {
    Image* img = fill->getComponent<Image>();
    if (img && img->imageType == Image::Type::Filled) {
      img->setFillAmount(n);
      fill->setAnchorMin(Vector2());
      fill->setAnchorMax(Vector2::one());
    } else {
      fill->setAnchorMin(setAxis(Vector2(), reversed() ? 1.0f - n : 0.0f));
      fill->setAnchorMax(setAxis(Vector2::one(), reversed() ? 1.0f : n));
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    float p = reversed() ? 1.0f - n : n;
    handle->setAnchorMin(setAxis(Vector2(), p));
    handle->setAnchorMax(setAxis(Vector2::one(), p));
  }
}

// The handle's parent comes first because the handle's anchors are fractions of it, so pointer and
// handle share one range.
RectTransform* Slider::dragArea() const {
  if (RectTransform* h = handleRect.get())
    if (RectTransform* p = h->parentRect()) return p;
  if (RectTransform* f = fillRect.get())
    if (RectTransform* p = f->parentRect()) return p;
  return rectTransform();
}

void Slider::updateDrag(const PointerEventData& e) {
  RectTransform* area = dragArea();
  if (!area) return;
  Rect r = area->rect();
  float size = axis() == 0 ? r.width : r.height;
  if (size <= 0.0f) return;
  auto local = RectTransformUtility::screenPointToLocalPointInRectangle(area, e.position);
  if (!local) return;
  Vector2 p = *local - r.position() - _offset;
  // On an area 200 wide, a point 50 from its start gives 0.25, or 0.75 when reversed; in a range
  // of 0 to 10 that sets 2.5 or 7.5.
  float v = Mathf::clamp01((axis() == 0 ? p.x : p.y) / size);
  setNormalizedValue(reversed() ? 1.0f - v : v);
}

void Slider::onPointerDown(PointerEventData& e) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  Selectable::onPointerDown(e);
  // Reset on each press, or a track press would reuse the grab offset of an earlier handle press.
  _offset = Vector2();
  RectTransform* handle = handleRect.get();
  if (handle && RectTransformUtility::rectangleContainsScreenPoint(handle, e.pressPosition)) {
    // Grabbing the handle keeps it under the finger instead of jumping its centre there.
    if (auto local = RectTransformUtility::screenPointToLocalPointInRectangle(handle, e.pressPosition))
      _offset = *local - handle->rect().center();
  } else {
    updateDrag(e);
  }
}

void Slider::onDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  updateDrag(e);
}

// Without the threshold, the handle follows from the first small movement.
void Slider::onInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
