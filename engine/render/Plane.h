#pragma once
// A plane of points p with dot(normal, p) + distance = 0; the normal side is "in front".
#include "engine/math/Vector3.h"

namespace engine {

struct Plane {
  Vector3 normal;        // unit length
  float distance = 0.0f;  // signed distance of the origin along the normal
  Plane() = default;
  Plane(Vector3 n, Vector3 point) : normal(n.normalized()), distance(-Vector3::dot(normal, point)) {}
  float getDistanceToPoint(Vector3 p) const { return Vector3::dot(normal, p) + distance; }
  bool getSide(Vector3 p) const { return getDistanceToPoint(p) > 0.0f; }
};

}  // namespace engine
