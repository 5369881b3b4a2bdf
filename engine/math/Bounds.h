#pragma once
// Axis-aligned box given by its center and half-size (extents). Containment and intersection
// include the faces.
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;   // middle of the box
  Vector3 extents;  // half the size along each axis

  constexpr Bounds() = default;
  // Note: the full size, as in a box of that width, height and depth around center.
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void setSize(Vector3 size) { extents = size * 0.5f; }
  constexpr void setMinMax(Vector3 lo, Vector3 hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
  }

  // Grows to include the point.
  constexpr void encapsulate(Vector3 p) { setMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }
  constexpr void encapsulate(const Bounds& o) { setMinMax(Vector3::min(min(), o.min()), Vector3::max(max(), o.max())); }
  // Grows the size by amount on every axis (each face moves out by half of it).
  constexpr void expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  constexpr void expand(Vector3 amount) { extents += amount * 0.5f; }

  constexpr bool contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool intersects(const Bounds& o) const {
    Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
  }

  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
