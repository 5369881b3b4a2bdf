/*
 * Adds a ground strip to the edge handling of ScreenEdges2D. Its awake, update and gameplayStarted
 * replace the base ones, so each calls the matching edge helper itself.
 */
#include "gameplay/camera/ScrollingBackground2D.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "gameplay/camera/GameCamera.h"
#include "gameplay/camera/VerticalWrap.h"

TW_REGISTER(ScrollingBackground2D) {
  r.field("groundStart", &ScrollingBackground2D::groundStart);
  r.field("groundEnd", &ScrollingBackground2D::groundEnd);
  r.field("ground", &ScrollingBackground2D::ground);
  r.field("fixedGround", &ScrollingBackground2D::fixedGround);
}

void ScrollingBackground2D::awake() {
  setUpEdges();
  if (engine::Transform* g = ground.get()) initialPos = g->localPosition();
  if (groundStart && groundEnd) {
    // Marks at world heights -5 and 15 give a wrap height of 20. An end mark level with or below
    // the start gives no positive height, and wrap then leaves the ground where it is.
    engine::Vector3 d = groundEnd->position() - groundStart->position();
    groundSize = engine::Vector2(d.x, d.y);
  }
  if (engine::Transform* fixed = fixedGround.get())
    if (engine::Camera* camera = GameCamera::get()) fixed->gameObject()->setParent(camera->gameObject(), true);
}

void ScrollingBackground2D::update() {
  VerticalWrap::wrap(ground.get(), groundSize.y, GameCamera::get());
  wrapEdges();
}

void ScrollingBackground2D::gameplayStarted() {
  if (engine::Transform* g = ground.get()) g->setLocalPosition(initialPos);
  resetEdges();
}
