#include "engine/render/GeometryUtility.h"

#include "engine/render/Camera.h"

namespace engine {

std::array<Plane, 6> GeometryUtility::calculateFrustumPlanes(const Camera& camera) {
  Matrix4x4 m = camera.projectionMatrix() * camera.worldToCameraMatrix();
  // Clip space keeps -w <= x, y, z <= w; each bound is a plane over the matrix rows.
  Vector4 r0 = m.getRow(0), r1 = m.getRow(1), r2 = m.getRow(2), r3 = m.getRow(3);
  Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    Vector3 n = raw[i].xyz();
    float len = n.magnitude();
    planes[size_t(i)].normal = len > 0 ? n / len : n;
    planes[size_t(i)].distance = len > 0 ? raw[i].w / len : raw[i].w;
  }
  return planes;
}

bool GeometryUtility::testPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
  Vector3 lo = bounds.min(), hi = bounds.max();
  for (const Plane& p : planes) {
    // The corner furthest along the normal decides whether all of the box is behind the plane.
    Vector3 far(p.normal.x >= 0 ? hi.x : lo.x, p.normal.y >= 0 ? hi.y : lo.y, p.normal.z >= 0 ? hi.z : lo.z);
    if (p.getDistanceToPoint(far) < 0) return false;
  }
  return true;
}

}  // namespace engine
