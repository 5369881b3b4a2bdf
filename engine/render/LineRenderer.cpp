/*
 * Keeps a list of points and submits them as a coloured band. `submit` starts from the material's
 * draw command, has LineBand append the triangles and queues the result; `bounds` covers the same
 * points in world space.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/LineBand.h"

namespace engine {

TW_REGISTER(LineRenderer) {
  r.field("positions", &LineRenderer::positions);
  r.field("startWidth", &LineRenderer::startWidth);
  r.field("endWidth", &LineRenderer::endWidth);
  r.field("widthMultiplier", &LineRenderer::widthMultiplier);
  r.field("startColor", &LineRenderer::startColor);
  r.field("endColor", &LineRenderer::endColor);
  r.field("useWorldSpace", &LineRenderer::useWorldSpace);
  r.field("loop", &LineRenderer::loop);
}

// A negative count empties the list; shrinking drops points from the end.
void LineRenderer::setPositionCount(int n) { positions.resize(size_t(std::max(0, n))); }

// An index out of range is ignored here, and `getPosition` returns a default Vector3 for one.
void LineRenderer::setPosition(int index, Vector3 p) {
  if (index >= 0 && index < positionCount()) positions[size_t(index)] = p;
}

Vector3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vector3();
}

Bounds LineRenderer::bounds() const {
  Transform* t = transform();
  // Without points the box has no size and sits at the object's position.
  if (positions.empty()) return Bounds(t->position(), Vector3::zero());
  auto world = [&](Vector3 p) { return useWorldSpace ? p : t->transformPoint(p); };
  Bounds b(world(positions[0]), Vector3::zero());
  for (const Vector3& p : positions) b.encapsulate(world(p));
  float w = std::max(startWidth, endWidth) * widthMultiplier;
  b.expand(Vector3(w, w, 0));
  return b;
}

void LineRenderer::submit(RenderQueue& queue) {
  if (positions.size() < 2) return;
  DrawCommand cmd = materialCommand();
  Color tint = materialColor();
  // `t` is the fraction of the length, not of the point count: with widths 1 and 3, a quarter of
  // the way along gives 1.5 before the multiplier.
  LineBand::build(
      positions, loop, [this](float t) { return Mathf::lerp(startWidth, endWidth, t) * widthMultiplier; },
      [this, tint](float t) { return Color::lerp(startColor, endColor, t) * tint; }, cmd);
  // Two or more points can still coincide in x-y, which leaves no triangles.
  if (cmd.indices.empty()) return;
  // Local points are left as they are and placed by the matrix; world points must not be
  // transformed again.
  if (!useWorldSpace) cmd.transform = transform()->localToWorldMatrix();
  queue.submitWorld(std::move(cmd), gameObject()->layer(), gameObject());
}

}  // namespace engine
