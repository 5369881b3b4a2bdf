/*
 * Turns anchors, pivot, size delta and anchored position into a local position on the object's
 * Transform. A setter calls adopt(), stores its value and ends in changed(), which asks for a
 * layout pass where one is needed and runs apply() to write the position. _written keeps what
 * apply() last wrote, so adopt() can recognise a move made elsewhere and fold it into
 * _anchoredPosition before it is overwritten. Sizes are not stored: rect() derives them from the
 * parent on each call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UICast.h"

namespace engine {

TW_REGISTER(RectTransform) {
  r.property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin);
  r.property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax);
  r.property("pivot", &RectTransform::pivot, &RectTransform::setPivot);
  r.property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
  r.property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
  r.property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::setAnchoredPosition3D);
}

void RectTransform::setAnchorMin(Vector2 v) {
  adopt();
  if (v == _anchorMin) return;
  _anchorMin = v;
  changed(true);
}
void RectTransform::setAnchorMax(Vector2 v) {
  adopt();
  if (v == _anchorMax) return;
  _anchorMax = v;
  changed(true);
}
void RectTransform::setPivot(Vector2 v) {
  adopt();
  if (v == _pivot) return;
  _pivot = v;
  changed(true);
}
void RectTransform::setSizeDelta(Vector2 v) {
  adopt();
  if (v == _sizeDelta) return;
  _sizeDelta = v;
  changed(true);
}
// Adds the distance moved since the last write: written at x 30 and found at 50, the anchored x
// grows by 20. Updating _written keeps the same move from counting twice. Before the first apply()
// there is nothing to compare with, and a canvas-driven object is not placed from its anchors.
void RectTransform::adopt() const {
  if (!_hasWritten || _drivenByCanvas) return;
  GameObject* go = gameObject();
  if (!go) return;
  Vector3 now = go->transform()->localPosition();
  if (now == _written) return;
  _anchoredPosition += now - _written;
  _written = now;
}

void RectTransform::setAnchoredPosition(Vector2 v) { setAnchoredPosition3D({v.x, v.y, anchoredPosition3D().z}); }
void RectTransform::setAnchoredPosition3D(Vector3 v) {
  adopt();
  if (v == _anchoredPosition) return;
  _anchoredPosition = v;
  changed(false);
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Vector2::scale(_sizeDelta, _pivot);
}
void RectTransform::setOffsetMin(Vector2 v) {
  adopt();
  // Keeps the opposite corner in place. With pivot 0.5, size delta 100 and position 0, moving
  // offsetMin from -50 to -70 gives size delta 120 and position -10, so offsetMax stays 50.
  Vector2 off = v - offsetMin();
  _sizeDelta -= off;
  _anchoredPosition.x += off.x * (1.0f - _pivot.x);
  _anchoredPosition.y += off.y * (1.0f - _pivot.y);
  changed(true);
}
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::scale(_sizeDelta, Vector2::one() - _pivot);
}
void RectTransform::setOffsetMax(Vector2 v) {
  adopt();
  Vector2 off = v - offsetMax();
  _sizeDelta += off;
  _anchoredPosition.x += off.x * _pivot.x;
  _anchoredPosition.y += off.y * _pivot.y;
  changed(true);
}

RectTransform* RectTransform::of(const GameObject* object) {
  if (!object) return nullptr;
  for (auto& c : object->components())
    if (&c->type() == &RectTransform::staticType()) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

RectTransform* RectTransform::parentRect() const {
  GameObject* go = gameObject();
  if (!go) return nullptr;
  GameObject* parent = go->parent();
  // Looked up again when the parent changed, or while it has no rectangle (it may get one).
  if (parent != _parentObject || !_parentRect) {
    _parentObject = parent;
    _parentRect = of(parent);
  }
  return _parentRect.get();
}

Rect RectTransform::rect() const {
  Vector2 parentSize;
  // Recurses up to the first object whose parent has no RectTransform; there the size delta is the
  // whole size. Parent width 400, anchors 0 and 1 and size delta -20 give 380, from -190 to 190
  // with pivot 0.5.
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  Vector2 size = Vector2::scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
  return Rect(-Vector2::scale(_pivot, size), size);
}

void RectTransform::getLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0.0f};
  out[1] = {r.xMin(), r.yMax(), 0.0f};
  out[2] = {r.xMax(), r.yMax(), 0.0f};
  out[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::getWorldCorners(Vector3 out[4]) const {
  getLocalCorners(out);
  Transform* t = transform();
  if (!t) return;
  for (int i = 0; i < 4; ++i) out[i] = t->transformPoint(out[i]);
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
  int i = int(axis);
  Vector2 parentSize;
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  Vector2 sd = _sizeDelta;
  // Parent width 400 with anchors 0.25 and 0.75 spans 200, so a requested 150 stores a size delta
  // of -50.
  float span = i == 0 ? parentSize.x * (_anchorMax.x - _anchorMin.x) : parentSize.y * (_anchorMax.y - _anchorMin.y);
  (i == 0 ? sd.x : sd.y) = size - span;
  setSizeDelta(sd);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  adopt();
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  auto comp = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
  Vector2 amin = _anchorMin, amax = _anchorMax, sd = _sizeDelta, pos = anchoredPosition();
  comp(amin) = anchor;
  comp(amax) = anchor;
  comp(sd) = size;
  float p = comp(_pivot);
  // The position names the pivot, so the distance from edge to pivot is added to the inset. Right
  // edge, inset 10, size 100, pivot 0.5: -10 - 50 = -60, which leaves the right side 10 inside the
  // parent.
  comp(pos) = end ? -inset - size * (1.0f - p) : inset + size * p;
  bool sizeChanged = amin != _anchorMin || amax != _anchorMax || sd != _sizeDelta;
  bool posChanged = pos != anchoredPosition();
  if (!sizeChanged && !posChanged) return;
  _anchorMin = amin;
  _anchorMax = amax;
  _sizeDelta = sd;
  _anchoredPosition.x = pos.x;
  _anchoredPosition.y = pos.y;
  changed(sizeChanged);
}

namespace {
// Whether a layout group on the parent places the object: a pass then puts a move by hand right.
bool placedByParent(GameObject* o) {
  GameObject* parent = o ? o->parent() : nullptr;
  if (!parent) return false;
  for (auto& c : parent->components()) {
    UIBehaviour* b = classCast<UIBehaviour>(c.get());
    // A self controller fits its own rectangle and does not place children, so it does not count.
    if (b && b->isActiveAndEnabled() && !uiInterface<ILayoutSelfController>(b) && uiInterface<ILayoutController>(b))
      return true;
  }
  return false;
}
}  // namespace

void RectTransform::changed(bool sizeChanged) {
  // A move alone changes no other rectangle (children follow their transform, and no layout
  // reads positions), so it asks for no pass, unless the parent's group places the object: a
  // flying icon would otherwise lay out the whole interface every frame of its flight.
  if (sizeChanged || placedByParent(gameObject())) LayoutRebuilder::markDirty();
  apply(sizeChanged);
}

void RectTransform::apply(bool children) {
  GameObject* go = gameObject();
  if (!go) return;
  if (!_drivenByCanvas) {
    Rect parent;
    if (RectTransform* p = parentRect()) parent = p->rect();
    Transform* t = go->transform();
    // Has to run before _written is replaced below, or a move made on the Transform since the last
    // write would be lost.
    adopt();
    Vector2 anchorPoint = _anchorMin + Vector2::scale(_anchorMax - _anchorMin, _pivot);
    // Measured from the parent's pivot: a parent 400 wide with pivot 0.5 starts at -200, anchors
    // at 0.25 add 100, and an anchored x of 30 gives local x -70.
    Vector2 xy = parent.position() + Vector2::scale(parent.size(), anchorPoint) + anchoredPosition();
    Vector3 local{xy.x, xy.y, _anchoredPosition.z};
    if (t->localPosition() != local) t->setLocalPosition(local);
    _written = local;
    _hasWritten = true;
  }
  if (!children) return;
  // A child without a RectTransform ends the descent: rectangles below it find no parentRect(), so
  // this size does not affect them.
  for (size_t i = 0; i < go->childCount(); ++i)
    if (RectTransform* c = of(go->child(i))) c->apply(true);
}

}  // namespace engine
