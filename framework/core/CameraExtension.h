#pragma once
// Frustum arithmetic of a camera, measured in the camera's local space.
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

class CameraExtension {
public:
  // Absolute depth of the point in front of (or behind) the camera.
  static float frustumDistance(const engine::Camera* camera, engine::Vector3 point);
  // Absolute difference of the two points' heights (widths) as the camera sees them.
  static float frustumHeight(const engine::Camera* camera, engine::Vector3 p1, engine::Vector3 p2);
  static float frustumWidth(const engine::Camera* camera, engine::Vector3 p1, engine::Vector3 p2);
  // The middle of the two points as the camera sees them, at the first point's depth, in world space.
  static engine::Vector3 getFrustumMidpoint(const engine::Camera* camera, engine::Vector3 p1, engine::Vector3 p2);
  // 2 atan(height / 2 / distance), in degrees.
  static float getFovAngleForHeightAndDistance(const engine::Camera* camera, float height, float distance);
  static void setFovAngleWithHeightAndDistance(engine::Camera* camera, float height, float distance);
  // 2 distance tan(fov / 2), and back.
  static float getFrustumHeightAtDistance(const engine::Camera* camera, float distance);
  static float getDistanceForFrustumHeight(const engine::Camera* camera, float height);
};
