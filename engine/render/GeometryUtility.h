#pragma once
// Visibility tests against a camera's view volume.
#include <array>

#include "engine/math/Bounds.h"
#include "engine/render/Plane.h"

namespace engine {

class Camera;

class GeometryUtility {
public:
  // The six planes of the camera's view volume, normals pointing inside: left, right,
  // bottom, top, near, far.
  static std::array<Plane, 6> calculateFrustumPlanes(const Camera& camera);
  // Whether the box is inside or crosses the volume (conservative: a box near a corner
  // outside may count as inside).
  static bool testPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace engine
