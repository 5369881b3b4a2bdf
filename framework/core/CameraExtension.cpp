/*
 * Measures spans between points in camera space and converts between view angle, distance and
 * visible height. The point functions share local(); the angle ones work with half the height and
 * half the angle, as these form a right triangle with the distance. Functions that read the camera
 * return 0 without one, except the midpoint, which falls back to the plain world average.
 */
#include "framework/core/CameraExtension.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {
Vector3 local(const Camera* camera, Vector3 p) { return camera->transform()->inverseTransformPoint(p); }
}  // namespace

float CameraExtension::frustumDistance(const Camera* camera, Vector3 point) {
  return camera ? std::abs(local(camera, point).z) : 0.0f;
}

float CameraExtension::frustumHeight(const Camera* camera, Vector3 p1, Vector3 p2) {
  return camera ? std::abs(local(camera, p1).y - local(camera, p2).y) : 0.0f;
}

float CameraExtension::frustumWidth(const Camera* camera, Vector3 p1, Vector3 p2) {
  return camera ? std::abs(local(camera, p1).x - local(camera, p2).x) : 0.0f;
}

Vector3 CameraExtension::getFrustumMidpoint(const Camera* camera, Vector3 p1, Vector3 p2) {
  if (!camera) return (p1 + p2) * 0.5f;
  Vector3 a = local(camera, p1), b = local(camera, p2);
  // The depth is the first point's, not an average: local (0, 0, 4) and (2, 2, 8) give (1, 1, 4)
  // before the way back to world space.
  return camera->transform()->transformPoint({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, a.z});
}

float CameraExtension::getFovAngleForHeightAndDistance(const Camera*, float height, float distance) {
  // Height 2 at distance 1 gives 2 * atan(1), which is 90 degrees.
  return 2.0f * std::atan(height / 2.0f / distance) * Mathf::Rad2Deg;
}

void CameraExtension::setFovAngleWithHeightAndDistance(Camera* camera, float height, float distance) {
  if (camera) camera->fieldOfView = getFovAngleForHeightAndDistance(camera, height, distance);
}

float CameraExtension::getFrustumHeightAtDistance(const Camera* camera, float distance) {
  return camera ? 2.0f * distance * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad) : 0.0f;
}

float CameraExtension::getDistanceForFrustumHeight(const Camera* camera, float height) {
  // At 90 degrees, height 20 gives distance 10, and getFrustumHeightAtDistance turns 10 back into
  // 20.
  return camera ? height / 2.0f / std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad) : 0.0f;
}
