/*
 * Ties a collider's presence in the current 3D world to being enabled, and supplies a distance
 * query that works for any shape describing itself through worldCapsule.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World3D.h"
#include "engine/reflect/Registry.h"

namespace engine {

Collider::~Collider() {
  // Also reached by a collider that was never enabled, and there may be no current world left.
  if (detail::World3D* w = detail::World3D::current()) w->remove(this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? gameObject()->getComponentInParent<Rigidbody>() : nullptr; }

// Keeps the value within 0 to 1; NaN fails the comparison and becomes 0.
void Collider::setBounciness(float b) { _bounciness = b > 0 ? std::min(b, 1.0f) : 0.0f; }

float Collider::signedDistance(Vector3 point, Vector3& outward) const {
  Vector3 p0, p1;
  float radius;
  worldCapsule(p0, p1, radius);
  Vector3 axis = p1 - p0, onAxis = p0;
  float len2 = Vector3::dot(axis, axis);
  // Projects the point onto the segment; a zero-length one is a sphere and must skip the division.
  // From (0, 0, 0) to (0, 2, 0) with radius 0.5, point (2, 1, 0) projects to (0, 1, 0) and gives
  // 1.5.
  if (len2 > 0) onAxis = p0 + axis * std::clamp(Vector3::dot(point - p0, axis) / len2, 0.0f, 1.0f);
  Vector3 d = point - onAxis;
  float len = d.magnitude();
  // On the axis itself any way out is as short: take a fixed one.
  outward = len > 0 ? d / len : Vector3::up();
  return len - radius;
}

void Collider::onEnable() {
  if (detail::World3D* w = detail::World3D::current()) w->add(this);
}

void Collider::onDisable() {
  if (detail::World3D* w = detail::World3D::current()) w->remove(this);
}

TW_REGISTER(Collider) {
  r.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
  r.property("center", &Collider::center, &Collider::setCenter);
  r.property("bounciness", &Collider::bounciness, &Collider::setBounciness);
}

}  // namespace engine
