/*
 * Answers two questions about a scaled, turned box: which capsule encloses it, and how far a world
 * point is from its surface. signedDistance works on the box itself, clamping in local space but
 * measuring in world units, and does not use the capsule. Both take absolute sizes, so a negative
 * size or scale still gives a proper box.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
float axis(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
Vector3 unit(int i, float sign) { return i == 0 ? Vector3(sign, 0, 0) : i == 1 ? Vector3(0, sign, 0) : Vector3(0, 0, sign); }
}  // namespace

void BoxCollider::setSize(Vector3 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) {
    Log::warning(cat("BoxCollider: size (", s.x, ", ", s.y, ", ", s.z, ") is not finite; kept ", _size.x, ", ", _size.y, ", ", _size.z));
    return;
  }
  _size = s;
}

void BoxCollider::worldCapsule(Vector3& p0, Vector3& p1, float& radius) const {
  Transform* t = transform();
  Vector3 s = t->lossyScale();
  Vector3 half(std::abs(_size.x * s.x) * 0.5f, std::abs(_size.y * s.y) * 0.5f, std::abs(_size.z * s.z) * 0.5f);
  // On equal lengths x wins over y, and y over z.
  int longest = half.x >= half.y && half.x >= half.z ? 0 : half.y >= half.z ? 1 : 2;
  float a = axis(half, (longest + 1) % 3), b = axis(half, (longest + 2) % 3);
  // The radius is half the diagonal of the cross-section, and the segment runs the full half
  // length, so the corners lie on the capsule. World half extents (2, 1, 1) give a radius of about
  // 1.41 and ends 2 from the centre.
  radius = std::sqrt(a * a + b * b);
  float reach = axis(half, longest);
  Vector3 centre = t->transformPoint(center());
  Vector3 dir = t->transformDirection(unit(longest, 1));
  p0 = centre - dir * reach;
  p1 = centre + dir * reach;
}

float BoxCollider::signedDistance(Vector3 point, Vector3& outward) const {
  Transform* t = transform();
  Vector3 s = t->lossyScale();
  Vector3 local = t->inverseTransformPoint(point) - center();
  Vector3 half(std::abs(_size.x) * 0.5f, std::abs(_size.y) * 0.5f, std::abs(_size.z) * 0.5f);
  Vector3 clamped(std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y), std::clamp(local.z, -half.z, half.z));
  if (clamped != local) {
    Vector3 d = point - t->transformPoint(clamped + center());
    float len = d.magnitude();
    // A zero length gives no direction to divide out, so that case goes on to the face search
    // below.
    if (len > 0) {
      outward = d / len;
      return len;
    }
  }
  // Inside: out through the nearest face, measured in world units.
  int best = 0;
  float bestGap = INFINITY, sign = 1;
  for (int i = 0; i < 3; ++i) {
    // Scaling the gap can change the nearest face: with half extents of 1, scale (1, 10, 1) and
    // local point (0.5, 0.9, 0), x has a gap of 0.5 and y one of 1.0, so the result is -0.5
    // through the +x face.
    float p = axis(local, i), gap = (axis(half, i) - std::abs(p)) * std::abs(axis(s, i));
    if (gap < bestGap) {
      bestGap = gap;
      best = i;
      sign = p < 0 ? -1.0f : 1.0f;
    }
  }
  // A negative scale puts the local positive face on the opposite world side.
  if (axis(s, best) < 0) sign = -sign;
  outward = t->transformDirection(unit(best, sign)).normalized();
  return -bestGap;
}

TW_REGISTER(BoxCollider) { r.property("size", &BoxCollider::size, &BoxCollider::setSize); }

}  // namespace engine
