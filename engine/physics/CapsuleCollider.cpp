/*
 * Computes the world-space segment and radius of a capsule from its direction, its sizes and the
 * transform's scale, using the scale's magnitude so that mirroring does not matter.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

void CapsuleCollider::worldCapsule(Vector3& p0, Vector3& p1, float& radius) const {
  Transform* t = transform();
  Vector3 c = t->transformPoint(center());
  Vector3 ls = t->lossyScale();
  Vector3 s(std::abs(ls.x), std::abs(ls.y), std::abs(ls.z));
  float height = 0;
  Vector3 axis;
  radius = 0;
  switch (_direction) {
    case 0:
      radius = std::max(s.y, s.z) * _radius;
      height = s.x * _height;
      axis = t->right();
      break;
    case 1:
      radius = std::max(s.x, s.z) * _radius;
      height = s.y * _height;
      axis = t->up();
      break;
    case 2:
      radius = std::max(s.x, s.y) * _radius;
      height = s.z * _height;
      axis = t->forward();
      break;
    default: break;
  }
  if (height < 2.0f * radius) axis = Vector3::zero();
  // The radius is taken off each end because height includes the caps. Radius 0.5 and height 2
  // along y at scale (1, 2, 3) give radius 1.5, height 4 and a half segment of 0.5. A zeroed axis
  // keeps a negative half length from swapping the ends.
  Vector3 half = axis * (height * 0.5f - radius);
  p0 = c - half;
  p1 = c + half;
}

TW_REGISTER(CapsuleCollider) {
  r.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
  r.property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
  r.property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

}  // namespace engine
