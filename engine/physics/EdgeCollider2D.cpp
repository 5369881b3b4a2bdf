/*
 * Turns a list of local points into one open chain for the solver. The offset is added before the
 * transform is applied, so it scales and turns with the collider.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <cmath>

#include "engine/physics/detail/Geometry2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

EdgeCollider2D::EdgeCollider2D() : _points{{-0.5f, 0.0f}, {0.5f, 0.0f}} {}

void EdgeCollider2D::setPoints(std::vector<Vector2> points) {
  _points = std::move(points);
  shapeChanged();
}

bool EdgeCollider2D::buildShapes(const detail::Affine2& m, std::vector<detail::ShapeDesc>& out, std::string& problem) const {
  detail::ShapeDesc s;
  s.kind = detail::ShapeDesc::Chain;
  for (Vector2 p : _points) {
    Vector2 q = m.point(p + offset());
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    // The solver wants its segments longer than its tolerance.
    if (!s.points.empty() && Vector2::distance(s.points.back(), q) < detail::kWeldDistance * 1.5f) continue;
    s.points.push_back(q);
  }
  // A zero scale maps all points to one spot, so only one survives; out is left untouched.
  if (s.points.size() < 2) {
    problem = "the edge has no length at this scale";
    return false;
  }
  out.push_back(std::move(s));
  return true;
}

TW_REGISTER(EdgeCollider2D) { r.property("points", &EdgeCollider2D::points, &EdgeCollider2D::setPoints); }

}  // namespace engine
