#pragma once
// A generic follow camera for 2D scenes: up to three weighted targets, limits that cap the
// followed points, a field-of-view zoom that shows the first two targets, offsets that depend
// on the zoom, and peeking at a point for a while.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

class CameraController2D : public engine::Behaviour {
  TW_CLASS(CameraController2D, engine::Behaviour)
public:
  engine::Ref<engine::Transform> follow;           // the main target
  engine::Ref<engine::Transform> secondaryFollow;  // blended in by secondaryFollowWeight; drives the zoom
  engine::Ref<engine::Transform> thirdFollow;      // blended in by thirdFollowWeight
  float followFov = 60.0f;                         // the zoom goal (the camera's at start)
  float followSpeed = 0.75f;                       // per-frame position interpolation
  float followFovSpeed = 0.75f;                    // per-frame field-of-view interpolation
  bool followX = true;                             // the limits cap x
  bool followY = true;                             // the limits cap y
  bool capFollow1 = false;                         // cap the main target
  bool capFollow2 = false;                         // cap the secondary target
  bool capFollow3 = false;                         // cap the third target
  bool capResult = true;                           // cap the blended point
  bool lookAtFollow = false;                       // turn toward the main target
  engine::Ref<engine::Transform> minLimit;         // limits, read at start (min bounds y from above)
  engine::Ref<engine::Transform> maxLimit;         // (max bounds y from below)
  float minFov = 0.0f;                             // zoom range
  float maxFov = 180.0f;
  bool minFovToCamera = true;                      // minFov is the camera's field of view at start
  float zoomWidthHeightMix = 0.0f;                 // 0: zoom by the targets' distance across, 1: along
  engine::Vector2 fovEffectToMaxMinLimits{0.2f, 0.2f};  // how much zooming out narrows the x limits
  float autoZoomBias = 7.0f;                       // degrees added to computed zoom angles
  float secondaryFollowWeight = 0.5f;
  float thirdFollowWeight = 0.33f;
  engine::Ref<engine::Camera> targetCamera;        // the driven camera; its own when empty
  engine::Vector3 maxLimitPos;                     // the limit positions in use
  engine::Vector3 minLimitPos;
  engine::Vector3 lastPos;                         // the position placed last
  engine::Vector3 offsetLowZoom;                   // follow offset at the narrowest zoom
  engine::Vector3 offsetHighZoom;                  // follow offset at the widest zoom
  bool useOffset = true;
  bool scaleOffsetBasedOnScreenSize = true;        // offsets shrink on narrow screens
  engine::Vector3 offsetScaleAmount{1, 1, 1};      // per axis, how much of that shrink applies
  bool peeking = false;                            // looking at peekPoint instead of follow
  engine::Vector3 peekPoint;
  float peekFov = 0.0f;
  bool setCameraXRotationFromSecondaryFollow = false;  // turn about the vertical axis by the targets' x distance
  float setCameraXRotationFromSecondaryFollowAmount = 1.0f;
  float cameraXRotationSmooth = 0.8f;
  float screenSizeFix = 1.0f;                      // (width / height) x 0.5625
  float ultraWideScreenAspectLimit = 1.778f;       // height over width above which the next two apply
  engine::Vector3 ultraWideScreenCameraMoveAmount;
  float ultraWideScreenAutoZoomBias = 0.0f;
  bool debug = false;
  float lastFrameZoomLevel = 0.0f;                 // field of view between minFov and maxFov, 0 to 1
  bool immediateFocusOnNextFrame = false;          // jump to the target in the next frame

  void start() override;
  void update() override;
  void onDisable() override { stopPeeking(); }

  // Looks at the point for the time (game seconds) at the field of view (followFov when 0).
  void peek(engine::Vector3 point, float time, float fov);
  // Looks at the middle of two points; with autozoom the view shows their height difference.
  void peekTwoPositions(engine::Vector3 p1, engine::Vector3 p2, float time, bool autozoom);
  void stopPeeking();
  bool isPeeking() const { return peeking; }
  void focusImmediatelyOnNextFrame() { immediateFocusOnNextFrame = true; }
  void resetMinLimit(engine::Vector3 position);
  void resetMaxLimit(engine::Vector3 position);
  // The point within the limits (the axes that followX / followY name).
  engine::Vector3 cap(engine::Vector3 point) const;

private:
  engine::Camera* camera() const;
  bool _hasMinLimit = false;
  bool _hasMaxLimit = false;
};
