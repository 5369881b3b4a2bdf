/*
 * Drives a camera from its targets in a fixed order each frame: pick the followed or peeked point,
 * cap and blend it with the other targets, derive a zoom, then ease position and field of view
 * toward the results. The start step must run first, because it records the limits, the starting
 * position and the screen factor that the frames build on. Zoom feeds back into the next frame,
 * since the offsets and the x limits depend on the field of view reached so far. Peeking only
 * swaps the main point and zoom goal until a timer ends it.
 */
#include "gameplay/camera/CameraController2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Screen.h"
#include "framework/core/CameraExtension.h"

using engine::Mathf;
using engine::Vector3;

TW_REGISTER(CameraController2D) {
  r.field("follow", &CameraController2D::follow);
  r.field("secondaryFollow", &CameraController2D::secondaryFollow);
  r.field("thirdFollow", &CameraController2D::thirdFollow);
  r.field("followSpeed", &CameraController2D::followSpeed);
  r.field("followFovSpeed", &CameraController2D::followFovSpeed);
  r.field("followX", &CameraController2D::followX);
  r.field("followY", &CameraController2D::followY);
  r.field("capFollow1", &CameraController2D::capFollow1);
  r.field("capFollow2", &CameraController2D::capFollow2);
  r.field("capFollow3", &CameraController2D::capFollow3);
  r.field("capResult", &CameraController2D::capResult);
  r.field("lookAtFollow", &CameraController2D::lookAtFollow);
  r.field("minLimit", &CameraController2D::minLimit);
  r.field("maxLimit", &CameraController2D::maxLimit);
  r.field("minFov", &CameraController2D::minFov);
  r.field("maxFov", &CameraController2D::maxFov);
  r.field("minFovToCamera", &CameraController2D::minFovToCamera);
  r.field("zoomWidthHeightMix", &CameraController2D::zoomWidthHeightMix);
  r.field("fovEffectToMaxMinLimits", &CameraController2D::fovEffectToMaxMinLimits);
  r.field("autoZoomBias", &CameraController2D::autoZoomBias);
  r.field("secondaryFollowWeight", &CameraController2D::secondaryFollowWeight);
  r.field("thirdFollowWeight", &CameraController2D::thirdFollowWeight);
  r.field("targetCamera", &CameraController2D::targetCamera);
  r.field("offsetLowZoom", &CameraController2D::offsetLowZoom);
  r.field("offsetHighZoom", &CameraController2D::offsetHighZoom);
  r.field("useOffset", &CameraController2D::useOffset);
  r.field("scaleOffsetBasedOnScreenSize", &CameraController2D::scaleOffsetBasedOnScreenSize);
  r.field("offsetScaleAmount", &CameraController2D::offsetScaleAmount);
  r.field("setCameraXRotationFromSecondaryFollow", &CameraController2D::setCameraXRotationFromSecondaryFollow);
  r.field("setCameraXRotationFromSecondaryFollowAmount", &CameraController2D::setCameraXRotationFromSecondaryFollowAmount);
  r.field("cameraXRotationSmooth", &CameraController2D::cameraXRotationSmooth);
  r.field("ultraWideScreenAspectLimit", &CameraController2D::ultraWideScreenAspectLimit);
  r.field("ultraWideScreenCameraMoveAmount", &CameraController2D::ultraWideScreenCameraMoveAmount);
  r.field("ultraWideScreenAutoZoomBias", &CameraController2D::ultraWideScreenAutoZoomBias);
  r.field("debug", &CameraController2D::debug);
  // peek schedules and cancels this method by the same string, so the two must stay equal.
  r.method("stopPeeking", &CameraController2D::stopPeeking);
  r.method("focusImmediatelyOnNextFrame", &CameraController2D::focusImmediatelyOnNextFrame);
}

// May return null when neither a target camera nor an own one exists; callers check for that.
engine::Camera* CameraController2D::camera() const {
  if (engine::Camera* c = targetCamera.get()) return c;
  return getComponent<engine::Camera>();
}

void CameraController2D::start() {
  engine::Camera* cam = camera();
  if (!cam) {
    engine::Log::warning(engine::cat("CameraController2D: ", gameObject()->name(), " has no camera to drive"));
    return;
  }
  // The position is copied once, so moving the limit object later has no effect; resetMinLimit and
  // resetMaxLimit change the limits in use. The flags tell a limit at the origin from no limit.
  if (minLimit) {
    minLimitPos = minLimit->position();
    _hasMinLimit = true;
  }
  if (maxLimit) {
    maxLimitPos = maxLimit->position();
    _hasMaxLimit = true;
  }
  float w = float(engine::Screen::width()), h = float(engine::Screen::height());
  float aspect = w > 0 ? h / w : 0.0f;
  if (debug) engine::Log::info(engine::cat("CameraManager: Aspect is ", aspect));
  engine::Transform* t = cam->transform();
  // The aspect is height over width: 1080 x 1920 gives 1.7778 and stays below the default 1.778,
  // while 1080 x 2400 gives 2.22 and gets the shift and the extra bias.
  if (aspect > ultraWideScreenAspectLimit) {
    t->setPosition(t->position() + ultraWideScreenCameraMoveAmount);
    autoZoomBias += ultraWideScreenAutoZoomBias;
    if (debug) engine::Log::info(engine::cat("CameraManager: Screen is ultra wide, moved camera by ", ultraWideScreenCameraMoveAmount.x,
                                             ", ", ultraWideScreenCameraMoveAmount.y, ", ", ultraWideScreenCameraMoveAmount.z));
  }
  // Taken after the shift above, or the first frame would ease from the unshifted position.
  lastPos = t->position();
  followFov = cam->fieldOfView;
  if (minFovToCamera) minFov = cam->fieldOfView;
  // Equal zoom limits would divide by zero, so the level is then 0. It is also 0 at start whenever
  // minFov was just taken from the camera.
  lastFrameZoomLevel = maxFov != minFov ? Mathf::clamp01((cam->fieldOfView - minFov) / (maxFov - minFov)) : 0.0f;
  // 1920 x 1080 gives 1, and 1080 x 1920 gives about 0.32.
  screenSizeFix = h > 0 ? (w / h) * 0.5625f : 1.0f;
  if (debug)
    engine::Log::info(engine::cat("CameraManager: OrigScale = ", 1.7777778f, " CurrentScale = ", h > 0 ? w / h : 0.0f,
                                  " ScreenSizeFix: ", screenSizeFix));
  if (scaleOffsetBasedOnScreenSize) {
    // An amount of 0 leaves an axis unscaled and 1 applies the full factor. The offsets are
    // overwritten in place, so running this twice would scale them twice.
    Vector3 f(Mathf::lerp(1.0f, screenSizeFix, offsetScaleAmount.x), Mathf::lerp(1.0f, screenSizeFix, offsetScaleAmount.y),
              Mathf::lerp(1.0f, screenSizeFix, offsetScaleAmount.z));
    offsetLowZoom = Vector3(offsetLowZoom.x * f.x, offsetLowZoom.y * f.y, offsetLowZoom.z * f.z);
    offsetHighZoom = Vector3(offsetHighZoom.x * f.x, offsetHighZoom.y * f.y, offsetHighZoom.z * f.z);
  }
}

Vector3 CameraController2D::cap(Vector3 p) const {
  if (followX) {
    engine::Camera* cam = camera();
    float fov = cam ? cam->fieldOfView : minFov;
    float a = (fov - minFov) * fovEffectToMaxMinLimits.x * (screenSizeFix - 0.9f);
    // At most half the distance between the limits, so that both sides meet in the middle at worst
    // instead of crossing: limits at -5 and 5 allow a margin up to 5.
    if (_hasMinLimit && _hasMaxLimit) a = std::min(a, std::abs(maxLimitPos.x - minLimitPos.x) * 0.5f);
    if (_hasMinLimit) p.x = std::max(p.x, minLimitPos.x + a);
    if (_hasMaxLimit) p.x = std::min(p.x, maxLimitPos.x - a);
  }
  if (followY) {
    // The min-limit object bounds the height from above, the max-limit object from below.
    if (_hasMinLimit) p.y = std::min(p.y, minLimitPos.y);
    if (_hasMaxLimit) p.y = std::max(p.y, maxLimitPos.y);
  }
  return p;
}

void CameraController2D::update() {
  engine::Camera* cam = camera();
  engine::Transform* main = follow.get();
  if (!cam || !main) return;
  Vector3 point = peeking ? peekPoint : main->position();
  // This frame's zoom is not known yet, so the offset uses the level left by the previous frame. A
  // peeked point is shown without offset.
  if (!peeking && useOffset) point = point + Vector3::lerp(offsetLowZoom, offsetHighZoom, lastFrameZoomLevel);
  float zoom = peeking ? peekFov : followFov;
  Vector3 v = capFollow1 ? cap(point) : point;
  engine::Transform* second = secondaryFollow.get();
  if (second) {
    Vector3 s = capFollow2 ? cap(second->position()) : second->position();
    // The weights nest: with 0.5 here and 0.33 for the third target, the first two end up with
    // 0.335 each and the third with 0.33.
    v = v * (1.0f - secondaryFollowWeight) + s * secondaryFollowWeight;
    if (engine::Transform* third = thirdFollow.get()) {
      Vector3 t3 = capFollow3 ? cap(third->position()) : third->position();
      v = v * (1.0f - thirdFollowWeight) + t3 * thirdFollowWeight;
    }
    // Measured between the raw target positions, without caps or offset; the third target moves
    // the view but does not widen this span.
    float across = CameraExtension::frustumWidth(cam, main->position(), second->position());
    float along = CameraExtension::frustumHeight(cam, main->position(), second->position());
    float span = Mathf::lerp(across, along, zoomWidthHeightMix);
    // Replaces the zoom goal chosen above, so with a secondary target peekFov has no effect. The
    // distance is taken to the blended point.
    zoom = CameraExtension::getFovAngleForHeightAndDistance(cam, span, CameraExtension::frustumDistance(cam, v)) + autoZoomBias;
  }
  engine::Transform* t = cam->transform();
  if (setCameraXRotationFromSecondaryFollow) {
    float degrees = second ? setCameraXRotationFromSecondaryFollowAmount * (second->position().x - main->position().x) : 0.0f;
    engine::Quaternion goal = engine::Quaternion::euler(0.0f, degrees, 0.0f);
    // The goal comes first, so cameraXRotationSmooth is the share of the old rotation that is
    // kept: 0.8 turns a fifth of the way each frame. Without a secondary target the goal is no
    // turn.
    t->setRotation(engine::Quaternion::slerp(goal, t->rotation(), cameraXRotationSmooth));
  }
  // The camera keeps its own depth; only x and y follow.
  Vector3 target(v.x, v.y, t->position().z);
  if (capResult) target = cap(target);
  zoom = Mathf::clamp(zoom, minFov, maxFov);
  // Eases from the position placed last, not from the transform, so a move made by other code in
  // between is overridden. With a speed of 0.75 a target at 8 is approached from 0 as 6, then 7.5.
  // The speed is per frame and not scaled by time.
  Vector3 placed = immediateFocusOnNextFrame ? target : Vector3::lerp(lastPos, target, followSpeed);
  lastPos = placed;
  t->setPosition(placed);
  cam->fieldOfView = immediateFocusOnNextFrame ? zoom : Mathf::lerp(cam->fieldOfView, zoom, followFovSpeed);
  // Stored for the offset of the next frame, from the eased field of view rather than its goal.
  lastFrameZoomLevel = maxFov != minFov ? Mathf::clamp01((cam->fieldOfView - minFov) / (maxFov - minFov)) : 0.0f;
  if (lookAtFollow) {
    Vector3 toTarget = main->position() - placed;
    // The direction is reversed because the camera looks along the negative of the forward axis
    // given here. A zero direction has no rotation and is skipped. This replaces the turn set from
    // the secondary target.
    if (toTarget.sqrMagnitude() > 0.0f) t->setRotation(engine::Quaternion::lookRotation(toTarget * -1.0f));
  }
  // Cleared only after a frame that really placed the camera; a request made while the target or
  // camera is absent waits.
  immediateFocusOnNextFrame = false;
}

void CameraController2D::peek(Vector3 point, float time, float fov) {
  peeking = true;
  peekPoint = point;
  peekFov = fov == 0.0f ? followFov : fov;
  // Otherwise the timer of an earlier peek would end this one too soon.
  cancelInvoke("stopPeeking");
  invoke("stopPeeking", time);
}

void CameraController2D::peekTwoPositions(Vector3 p1, Vector3 p2, float time, bool autozoom) {
  Vector3 middle = (p1 + p2) * 0.5f;
  float fov = 0.0f;
  // Without autozoom or a camera the angle stays 0, which peek reads as followFov.
  if (engine::Camera* cam = camera(); cam && autozoom)
    fov = CameraExtension::getFovAngleForHeightAndDistance(cam, CameraExtension::frustumHeight(cam, p1, p2),
                                                          CameraExtension::frustumDistance(cam, middle)) +
          autoZoomBias;
  peek(middle, time, fov);
}

void CameraController2D::stopPeeking() {
  cancelInvoke();
  // The next update returns to the followed point by the usual easing, without a jump.
  peeking = false;
}

// Works without a limit object too. If one is set, a start step that runs after this call
// overwrites the position.
void CameraController2D::resetMinLimit(Vector3 position) {
  minLimitPos = position;
  _hasMinLimit = true;
}

void CameraController2D::resetMaxLimit(Vector3 position) {
  maxLimitPos = position;
  _hasMaxLimit = true;
}
