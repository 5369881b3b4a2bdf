/*
 * Builds a capsule as a segment plus a radius, both measured in the target space of the given
 * transform. The setters call shapeChanged only for a value that differs.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/Geometry2D.h"
#include "engine/reflect/Registry.h"

namespace engine {

void CapsuleCollider2D::setSize(Vector2 s) {
  if (_size == s) return;
  _size = s;
  shapeChanged();
}

void CapsuleCollider2D::setDirection(CapsuleDirection2D d) {
  if (_direction == d) return;
  _direction = d;
  shapeChanged();
}

bool CapsuleCollider2D::buildShapes(const detail::Affine2& m, std::vector<detail::ShapeDesc>& out, std::string& problem) const {
  // Measured after scaling, so that a squashed capsule becomes a circle as it should.
  bool vertical = _direction == CapsuleDirection2D::Vertical;
  float across = std::abs(vertical ? _size.x : _size.y) * (vertical ? m.columnLengthX() : m.columnLengthY());
  float along = std::abs(vertical ? _size.y : _size.x) * (vertical ? m.columnLengthY() : m.columnLengthX());
  float radius = across * 0.5f;
  // The default size (0.5, 1), vertical at scale (3, 1), is 1.5 across and 1 along: the radius is
  // 0.75 and the half segment is clamped from -0.25 to 0, leaving a circle.
  float half = std::max(0.0f, along * 0.5f - radius);
  // Normalized because the half length already includes the scale, which would otherwise count
  // twice.
  Vector2 axis = m.vector(vertical ? Vector2::up() : Vector2::right()).normalized();
  Vector2 c = m.point(offset());
  return detail::addCapsuleShapes(c - axis * half, c + axis * half, radius, out, problem);
}

TW_REGISTER(CapsuleCollider2D) {
  r.property("size", &CapsuleCollider2D::size, &CapsuleCollider2D::setSize);
  r.property("direction", &CapsuleCollider2D::direction, &CapsuleCollider2D::setDirection);
}

}  // namespace engine
