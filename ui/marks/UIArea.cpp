/*
 * Each setter records a kind of area and the fields that kind reads, and getRandomPointInside
 * turns them into a point with the caller's random generator. A rectangle or the pointer is looked
 * up only when a point is drawn, by way of screen space into the canvas's local coordinates, so
 * later movement of either is taken into account. Fields left from an earlier kind stay set; the
 * kind alone decides which are read.
 */
#include "ui/marks/UIArea.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;

namespace {

// The screen point in the canvas's local coordinates (its rectangle's pivot at the origin).
Vector3 canvasPoint(const Canvas* canvas, Vector2 screen) {
  const RectTransform* rt = canvas ? RectTransform::of(canvas->gameObject()) : nullptr;
  if (!rt) return {};
  std::optional<Vector2> local = RectTransformUtility::screenPointToLocalPointInRectangle(rt, screen);
  return local ? Vector3(local->x, local->y, 0) : Vector3();
}

}  // namespace

UIArea& UIArea::setAsPoint(Vector3 point) {
  position = point;
  _type = AreaType::POINT;
  return *this;
}

UIArea& UIArea::setAsCircle(Vector3 centre, float r) {
  position = centre;
  radius = r;
  _type = AreaType::CIRCLE;
  return *this;
}

UIArea& UIArea::setAsRect(RectTransform* r) {
  rect = Ref<RectTransform>(r);
  _type = AreaType::RECT;
  offset = {};
  canvas = Ref<Canvas>(r ? Canvas::findFor(r->gameObject()) : nullptr);
  return *this;
}

UIArea& UIArea::setAsMousePoint(Canvas* c, float r) {
  radius = r;
  _type = AreaType::MOUSEPOS;
  offset = {};
  canvas = Ref<Canvas>(c);
  return *this;
}

// Only the rectangle and pointer kinds add the offset, and their setters zero it, so this has to
// come after them in a chain.
UIArea& UIArea::setOffset(Vector3 v) {
  offset = v;
  return *this;
}

Vector3 UIArea::randomPointInDisc(Random& random, float r) {
  float angle = 2 * 3.14159265358979f * random.value();
  // The area within a distance grows with its square, so without the root the points would crowd
  // at the centre. A draw of 0.25 gives half the radius, which encloses a quarter of the disc.
  float distance = r * std::sqrt(random.value());
  return {distance * std::cos(angle), distance * std::sin(angle), 0};
}

Vector3 UIArea::getRandomPointInside(Random& random) const {
  switch (_type) {
    case AreaType::CIRCLE:
      return position + randomPointInDisc(random, radius);
    case AreaType::RECT: {
      const Canvas* c = canvas.get();
      const RectTransform* r = rect.get();
      if (!c || !r) return {};
      Vector3 p = canvasPoint(c, RectTransformUtility::worldToScreenPoint(r, r->gameObject()->transform()->position()));
      Rect local = r->rect();
      // The rectangle's extents are measured from its pivot and p is that pivot on the canvas,
      // hence the sum below.
      float x = random.range(local.xMin(), local.xMax());
      float y = random.range(local.yMin(), local.yMax());
      return Vector3(x + p.x, y + p.y, 0) + offset;
    }
    case AreaType::MOUSEPOS: {
      const Canvas* c = canvas.get();
      if (!c) return {};
      return canvasPoint(c, Input::pointerPosition()) + randomPointInDisc(random, radius) + offset;
    }
    case AreaType::POINT:
    case AreaType::NONE:
      break;
  }
  return position;
}
