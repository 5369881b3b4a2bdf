/*
 * Keeps a queue of timed positions, oldest in front, and draws a band through them. lateUpdate
 * drops expired points before it may append the object's position, so the queue stays in time
 * order, which expire depends on. submit and bounds only read it. _lastAdded outlives the point it
 * came from, so with a minVertexDistance above zero an object standing still gets no new point
 * after its trail has run out.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/LineBand.h"

namespace engine {

TW_REGISTER(TrailRenderer) {
  r.field("time", &TrailRenderer::time);
  r.field("startWidth", &TrailRenderer::startWidth);
  r.field("endWidth", &TrailRenderer::endWidth);
  r.field("widthMultiplier", &TrailRenderer::widthMultiplier);
  r.field("startColor", &TrailRenderer::startColor);
  r.field("endColor", &TrailRenderer::endColor);
  r.field("minVertexDistance", &TrailRenderer::minVertexDistance);
  r.field("emitting", &TrailRenderer::emitting);
  r.field("autodestruct", &TrailRenderer::autodestruct);
  r.method("clear", &TrailRenderer::clear);
}

void TrailRenderer::clear() {
  _points.clear();
  // With no last position, the next lateUpdate adds a point if emitting, however little the object
  // has moved.
  _lastAdded.reset();
}

Vector3 TrailRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? _points[size_t(index)].position : Vector3();
}

void TrailRenderer::onEnable() {
  Renderer::onEnable();
  // A trail that was switched off does not connect its old end to where the object is now.
  clear();
}

void TrailRenderer::expire() {
  double now = Time::time();
  // Points are in time order, so counting stops at the first one young enough. With time 5 at
  // second 12, points from 6.5, 7 and 9 lose only the first: 7 is exactly 5 old and stays.
  size_t gone = 0;
  while (gone < _points.size() && now - _points[gone].time > time) ++gone;
  _points.erase(_points.begin(), _points.begin() + long(gone));
}

void TrailRenderer::lateUpdate() {
  expire();
  if (emitting) {
    Vector3 p = transform()->position();
    if (!_lastAdded || Vector3::distance(*_lastAdded, p) >= minVertexDistance) {
      _points.push_back({p, Time::time()});
      _lastAdded = p;
      _hadPoints = true;
    }
  }
  if (autodestruct && _hadPoints && _points.empty() && !isDestroyPending()) Object::destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
  Bounds b(transform()->position(), Vector3::zero());
  for (const Point& p : _points) b.encapsulate(p.position);
  float w = std::max(startWidth, endWidth) * widthMultiplier;
  b.expand(Vector3(w, w, 0));
  return b;
}

void TrailRenderer::submit(RenderQueue& queue) {
  // Newest first, so that the start values sit at the object.
  std::vector<Vector3> pts;
  pts.reserve(_points.size() + 1);
  // The live position joins the band to the object between two stored points; it is not stored
  // itself.
  if (emitting) pts.push_back(transform()->position());
  for (auto it = _points.rbegin(); it != _points.rend(); ++it) pts.push_back(it->position);
  if (pts.size() < 2) return;
  DrawCommand cmd = materialCommand();
  Color tint = materialColor();
  LineBand::build(
      pts, false, [this](float t) { return Mathf::lerp(startWidth, endWidth, t) * widthMultiplier; },
      [this, tint](float t) { return Color::lerp(startColor, endColor, t) * tint; }, cmd);
  if (cmd.indices.empty()) return;
  queue.submitWorld(std::move(cmd), gameObject()->layer(), gameObject());
}

}  // namespace engine
