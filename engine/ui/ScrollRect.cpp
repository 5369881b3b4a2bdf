/*
 * Moves a content rectangle behind a view by dragging, gliding and springing back. The drag
 * handlers place the content from where the drag began; lateUpdate does the rest: it springs or
 * glides while no drag runs, measures the velocity while one does, and reports a changed position.
 * Both work from _viewBounds and _contentBounds, two rectangles in the view's space that
 * updateBounds refreshes; calculateOffset only reads them, so updateBounds has to run first, and
 * again after a move.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

TW_REGISTER(ScrollRect) {
  r.field("content", &ScrollRect::content);
  r.field("viewport", &ScrollRect::viewport);
  r.field("horizontal", &ScrollRect::horizontal);
  r.field("vertical", &ScrollRect::vertical);
  r.field("movementType", &ScrollRect::movementType);
  r.field("elasticity", &ScrollRect::elasticity);
  r.field("inertia", &ScrollRect::inertia);
  r.field("decelerationRate", &ScrollRect::decelerationRate);
  r.field("velocity", &ScrollRect::velocity).notScene();
  r.field("onValueChanged", &ScrollRect::onValueChanged);
  r.method("stopMovement", &ScrollRect::stopMovement);
}

namespace {
float val(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float& at(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an overstretched content moves for a drag beyond the edge.
float rubberDelta(float over, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // Grows ever more slowly and stays below viewSize: 100 beyond the edge of a 200 view gives (1 -
  // 1 / 1.275) * 200, about 43.
  return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::sign(over);
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return rectTransform();
}

void ScrollRect::updateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  _viewBounds = view->rect();
  RectTransform* c = content.get();
  if (!c) {
    _contentBounds = Rect();
    return;
  }
  // The content's corners in the view's space.
  Vector3 w[4];
  c->getWorldCorners(w);
  Transform* vt = view->transform();
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (auto& p : w) {
    Vector3 l = vt->inverseTransformPoint(p);
    lo = Vector2::min(lo, {l.x, l.y});
    hi = Vector2::max(hi, {l.x, l.y});
  }
  Rect b = Rect::minMaxRect(lo.x, lo.y, hi.x, hi.y);
  // A content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 pivot = c->pivot();
  Vector2 size = b.size(), center = b.center();
  Vector2 excess = _viewBounds.size() - size;
  // The point named by the pivot stays where it is: with 100 of excess and pivot 0 the centre
  // moves right by 50 and the left edge does not move.
  if (excess.x > 0.0f) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = _viewBounds.width;
  }
  if (excess.y > 0.0f) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = _viewBounds.height;
  }
  _contentBounds = Rect(center - size * 0.5f, size);
}

// Gives the correction that closes a gap after a move by delta: a view of 0..100 and content of
// 0..300 moved by 20 leave a gap of 20 on the left, so x is -20. An axis not scrolled gives 0.
Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = _contentBounds.min(), mx = _contentBounds.max();
  if (horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = _viewBounds.xMax() - mx.x;
    float minOffset = _viewBounds.xMin() - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = _viewBounds.yMax() - mx.y;
    float minOffset = _viewBounds.yMin() - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::setContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->setAnchoredPosition(p);
    updateBounds();
  }
}

void ScrollRect::onInitializePotentialDrag(PointerEventData&) { velocity = Vector2(); }

void ScrollRect::onBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  RectTransform* view = viewRect();
  auto local = RectTransformUtility::screenPointToLocalPointInRectangle(view, e.position);
  if (!local) return;
  updateBounds();
  _pointerStart = *local;
  _contentStart = content->anchoredPosition();
  _dragging = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
  if (!_dragging || !isActiveAndEnabled() || !content) return;
  auto local = RectTransformUtility::screenPointToLocalPointInRectangle(viewRect(), e.position);
  if (!local) return;
  updateBounds();
  // Measured from the start of the drag rather than added up per event, so the damping below does
  // not build up.
  Vector2 position = _contentStart + (*local - _pointerStart);
  Vector2 offset = calculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0.0f) position.x -= rubberDelta(offset.x, _viewBounds.width);
    if (offset.y != 0.0f) position.y -= rubberDelta(offset.y, _viewBounds.height);
  }
  setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::onDisable() {
  UIBehaviour::onDisable();
  _dragging = false;
  velocity = Vector2();
}

void ScrollRect::lateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // Settles pending layout first, or the bounds could be taken from an outdated content size.
  LayoutRebuilder::updateIfDirty();
  updateBounds();
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = calculateOffset(Vector2());
  if (!_dragging && dt > 0.0f && (offset != Vector2() || velocity != Vector2())) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // An axis past its edge springs back even with inertia off; the other may glide at the same
      // time.
      if (movementType == MovementType::Elastic && val(offset, axis) != 0.0f) {
        float speed = val(velocity, axis);
        float cur = val(c->anchoredPosition(), axis);
        at(position, axis) = Mathf::smoothDamp(cur, cur + val(offset, axis), speed, elasticity, Mathf::Infinity, dt);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        at(velocity, axis) = speed;
      } else if (inertia) {
        float& v = at(velocity, axis);
        // The power makes the slowing independent of the frame rate: at a rate of 0.25, 400 falls
        // to 200 after half a second and to 100 after one, in however many steps.
        v *= std::pow(decelerationRate, dt);
        if (std::abs(v) < 1.0f) v = 0.0f;
        at(position, axis) += v * dt;
      } else {
        at(velocity, axis) = 0.0f;
      }
    }
    // Takes back only what this step overshoots, so the content stops at the edge.
    if (movementType == MovementType::Clamped) position += calculateOffset(position - c->anchoredPosition());
    setContentAnchoredPosition(position);
  }
  if (_dragging && inertia && dt > 0.0f) {
    Vector2 v = (c->anchoredPosition() - _prevPosition) / dt;
    // Blended so that one jerky frame does not set the glide: at dt 0.02 a fifth of the new speed
    // counts. It needs the last frame's _prevPosition, so it comes before updatePrevData.
    velocity = Vector2::lerp(velocity, v, dt * 10.0f);
  }
  if (!_hasPrev || _viewBounds != _prevViewBounds || _contentBounds != _prevContentBounds ||
      c->anchoredPosition() != _prevPosition) {
    // The first frame only records, so listeners hear of changes and not of the starting position.
    if (_hasPrev) onValueChanged.invoke(normalizedPosition());
    updatePrevData();
  }
}

void ScrollRect::updatePrevData() {
  if (RectTransform* c = content.get()) _prevPosition = c->anchoredPosition();
  _prevViewBounds = _viewBounds;
  _prevContentBounds = _contentBounds;
  _hasPrev = true;
}

float ScrollRect::horizontalNormalizedPosition() {
  updateBounds();
  // Content 300 wide in a view of 100 hides 200; with its left edge 50 before the view's the
  // result is 0.25.
  float hidden = _contentBounds.width - _viewBounds.width;
  if (hidden <= 0.001f) return _viewBounds.xMin() > _contentBounds.xMin() ? 1.0f : 0.0f;
  return (_viewBounds.xMin() - _contentBounds.xMin()) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
  updateBounds();
  float hidden = _contentBounds.height - _viewBounds.height;
  if (hidden <= 0.001f) return _viewBounds.yMin() > _contentBounds.yMin() ? 1.0f : 0.0f;
  // 0 shows the bottom of the content and 1 its top.
  return (_viewBounds.yMin() - _contentBounds.yMin()) / hidden;
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::setNormalizedPosition(Vector2 p) {
  setNormalizedPositionOnAxis(p.x, 0);
  setNormalizedPositionOnAxis(p.y, 1);
}

void ScrollRect::setNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  LayoutRebuilder::updateIfDirty();
  updateBounds();
  float hidden = val(_contentBounds.size(), axis) - val(_viewBounds.size(), axis);
  // With 200 hidden and a view starting at 0, a value of 0.25 wants the content to start at -50.
  // The value is not clamped, and the horizontal and vertical switches are not consulted.
  float wantedMin = val(_viewBounds.min(), axis) - value * hidden;
  float move = wantedMin - val(_contentBounds.min(), axis);
  if (std::abs(move) > 0.01f) {
    Vector2 p = c->anchoredPosition();
    at(p, axis) += move;
    c->setAnchoredPosition(p);
    at(velocity, axis) = 0.0f;
    updateBounds();
  }
}

}  // namespace engine
