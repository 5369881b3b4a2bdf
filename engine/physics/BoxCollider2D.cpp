/*
 * Turns a rectangle into a four-cornered polygon in the target space of the given transform, with
 * the edge radius passed on separately. The setters report a change only when the value differs,
 * so repeated writes do not call shapeChanged.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Geometry2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

void BoxCollider2D::setSize(Vector2 s) {
  if (_size == s) return;
  _size = s;
  shapeChanged();
}

void BoxCollider2D::setEdgeRadius(float r) {
  if (_edgeRadius == r) return;
  _edgeRadius = r;
  shapeChanged();
}

bool BoxCollider2D::buildShapes(const detail::Affine2& m, std::vector<detail::ShapeDesc>& out, std::string& problem) const {
  Vector2 h(std::abs(_size.x) * 0.5f, std::abs(_size.y) * 0.5f);
  Vector2 o = offset();
  std::vector<Vector2> corners{m.point(o + Vector2(-h.x, -h.y)), m.point(o + Vector2(h.x, -h.y)), m.point(o + Vector2(h.x, h.y)),
                               m.point(o + Vector2(-h.x, h.y))};
  // A negative edge radius counts as 0. Rounding stays circular under uneven scale by taking the
  // larger factor: 0.1 at scale (2, 3) becomes 0.3.
  float radius = std::max(0.0f, _edgeRadius) * std::max(m.columnLengthX(), m.columnLengthY());
  return detail::addPolygonShapes(corners, radius, out, problem);
}

TW_REGISTER(BoxCollider2D) {
  r.property("size", &BoxCollider2D::size, &BoxCollider2D::setSize);
  r.property("edgeRadius", &BoxCollider2D::edgeRadius, &BoxCollider2D::setEdgeRadius);
}

}  // namespace engine
