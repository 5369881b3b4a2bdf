/*
 * Keeps a local outline, a unit square around the origin by default, and on request maps its
 * points and hands them to the geometry code that makes solver shapes.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/detail/Geometry2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() : _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::setPoints(std::vector<Vector2> points) {
  _points = std::move(points);
  shapeChanged();
}

bool PolygonCollider2D::buildShapes(const detail::Affine2& m, std::vector<detail::ShapeDesc>& out, std::string& problem) const {
  std::vector<Vector2> pts;
  pts.reserve(_points.size());
  // The offset is added before the transform, so it scales and turns with the outline.
  for (Vector2 p : _points) pts.push_back(m.point(p + offset()));
  return detail::addPolygonShapes(pts, 0.0f, out, problem);
}

TW_REGISTER(PolygonCollider2D) { r.property("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints); }

}  // namespace engine
