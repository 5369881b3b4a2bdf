/*
 * Converts a capsule collider into the two sphere centres and the radius that the physics query
 * expects, taking position, rotation and scale from its transform.
 */
#include "framework/core/PhysicsExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"

using namespace engine;

std::vector<Collider*> PhysicsExtensions::OverlapCapsule(const CapsuleCollider* capsule, uint32_t layerMask,
                                                         QueryTriggerInteraction triggers) {
  if (!capsule) return {};
  const Transform* t = capsule->transform();
  Vector3 center = t->transformPoint(capsule->center());
  Vector3 ls = t->lossyScale();
  // A mirrored object has negative scale, which would otherwise give negative sizes.
  Vector3 s{std::abs(ls.x), std::abs(ls.y), std::abs(ls.z)};
  float radius = 0, height = 0;
  Vector3 axis;
  // Height scales along the capsule's axis, the radius by the larger of the other two scales.
  switch (capsule->direction()) {
    case 0:
      radius = std::max(s.y, s.z) * capsule->radius();
      height = s.x * capsule->height();
      axis = t->right();
      break;
    case 1:
      radius = std::max(s.x, s.z) * capsule->radius();
      height = s.y * capsule->height();
      axis = t->up();
      break;
    case 2:
      radius = std::max(s.x, s.y) * capsule->radius();
      height = s.z * capsule->height();
      axis = t->forward();
      break;
    default:
      break;
  }
  // A capsule shorter than its diameter becomes a sphere: both centres coincide. Otherwise height
  // 4 and radius 1 put them 1 either side.
  if (height < 2 * radius) axis = Vector3::zero();
  Vector3 offset = axis * (height / 2 - radius);
  return Physics::overlapCapsule(center + offset, center - offset, radius, layerMask, triggers);
}
