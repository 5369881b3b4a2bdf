/*
 * Builds a single circle shape from the radius and offset, and reports a radius change only when
 * the value differs.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Geometry2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

void CircleCollider2D::setRadius(float r) {
  if (_radius == r) return;
  _radius = r;
  shapeChanged();
}

bool CircleCollider2D::buildShapes(const detail::Affine2& m, std::vector<detail::ShapeDesc>& out, std::string& problem) const {
  float scale = std::max(m.columnLengthX(), m.columnLengthY());
  // The sign of the radius is ignored; -0.5 at scale (2, 3) gives 1.5.
  return detail::addCircleShape(m.point(offset()), std::abs(_radius) * scale, out, problem);
}

TW_REGISTER(CircleCollider2D) { r.property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius); }

}  // namespace engine
