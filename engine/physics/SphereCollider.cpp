/*
 * Expresses a sphere as a capsule whose two ends coincide; absolute values keep mirrored scales
 * from making the radius negative, so 0.5 at scale (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

void SphereCollider::worldCapsule(Vector3& p0, Vector3& p1, float& radius) const {
  Transform* t = transform();
  p0 = p1 = t->transformPoint(center());
  Vector3 s = t->lossyScale();
  radius = std::abs(_radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

TW_REGISTER(SphereCollider) { r.property("radius", &SphereCollider::radius, &SphereCollider::setRadius); }

}  // namespace engine
