/*
 * Looks the camera up through the level details on each call instead of keeping it, so the answers
 * follow a change of level, and turns its view into world heights and screen fractions. A result
 * of 0 can also mean that there is no camera, which exists tells apart.
 */
#include "gameplay/camera/GameCamera.h"

#include <cmath>

#include "engine/render/Screen.h"
#include "gameplay/levels/LevelDetailsBase.h"

engine::Camera* GameCamera::get() {
  LevelDetailsBase* details = LevelDetailsBase::i();
  return details ? details->gameCamera.get() : nullptr;
}

namespace {
// World height of a viewport row at the depth of the world plane z = 0.
float viewportRowY(engine::Camera* camera, float row) {
  // A perspective row's height changes with depth; an orthographic one's does not while the camera
  // is untilted.
  float depth = camera->orthographic ? camera->nearClipPlane : std::abs(camera->transform()->position().z);
  return camera->viewportToWorldPoint(engine::Vector3{0.5f, row, depth}).y;
}
}  // namespace

float GameCamera::viewBottomY() {
  engine::Camera* camera = get();
  return camera ? viewportRowY(camera, 0.0f) : 0.0f;
}

float GameCamera::viewTopY() {
  engine::Camera* camera = get();
  return camera ? viewportRowY(camera, 1.0f) : 0.0f;
}

float GameCamera::screenFraction(engine::Vector3 world) {
  engine::Camera* camera = get();
  if (!camera) return 0.0f;
  int height = engine::Screen::height();
  return height > 0 ? camera->worldToScreenPoint(world).y / float(height) : 0.0f;
}
