/*
 * Decides once, in awake, whether the edge strips show, and stores their local positions and
 * sprite heights; each frame then hands them to VerticalWrap, and a run start puts them back.
 * edgesVisible gates both the wrapping and the reset, so setUpEdges has to come first.
 */
#include "gameplay/camera/ScreenEdges2D.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "gameplay/camera/GameCamera.h"
#include "gameplay/camera/VerticalWrap.h"

TW_REGISTER(ScreenEdges2D) {
  r.field("leftEdge", &ScreenEdges2D::leftEdge);
  r.field("rightEdge", &ScreenEdges2D::rightEdge);
  r.field("edgeThreshold", &ScreenEdges2D::edgeThreshold);
}

namespace {
// Width over height, the inverse of CustomCameraController's currentAspect. Without a main camera
// the screen size stands in for its aspect.
float mainAspect() {
  if (engine::Camera* camera = engine::Camera::main()) return camera->aspect();
  int h = engine::Screen::height();
  return h > 0 ? float(engine::Screen::width()) / float(h) : 0.0f;
}
}  // namespace

void ScreenEdges2D::awake() { setUpEdges(); }

void ScreenEdges2D::update() { wrapEdges(); }

void ScreenEdges2D::gameplayStarted() { resetEdges(); }

void ScreenEdges2D::setUpEdges() {
  // The test is strict: 1080 by 1920 gives exactly 0.5625 and hides the strips at the default
  // threshold, 1536 by 2048 gives 0.75 and shows them.
  edgesVisible = mainAspect() > edgeThreshold;
  for (engine::Transform* edge : {leftEdge.get(), rightEdge.get()})
    if (edge) edge->gameObject()->setActive(edgesVisible);
  if (engine::Transform* left = leftEdge.get()) {
    leftEdgeInitialPos = left->localPosition();
    leftEdgeHeight = VerticalWrap::spriteHeight(left);
  }
  if (engine::Transform* right = rightEdge.get()) {
    rightEdgeInitialPos = right->localPosition();
    rightEdgeHeight = VerticalWrap::spriteHeight(right);
  }
}

void ScreenEdges2D::wrapEdges() {
  if (!edgesVisible) return;
  engine::Camera* camera = GameCamera::get();
  VerticalWrap::wrap(leftEdge.get(), leftEdgeHeight, camera);
  VerticalWrap::wrap(rightEdge.get(), rightEdgeHeight, camera);
}

void ScreenEdges2D::resetEdges() {
  if (!edgesVisible) return;
  if (engine::Transform* left = leftEdge.get()) left->setLocalPosition(leftEdgeInitialPos);
  if (engine::Transform* right = rightEdge.get()) right->setLocalPosition(rightEdgeInitialPos);
}
