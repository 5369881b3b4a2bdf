/*
 * Turns a changing rotation into counted steps. Each frame compares the current angle with an
 * anchor; a large enough difference adds one step to the total, may raise the event, and moves the
 * anchor to the current angle.
 */
#include "gameplay/arcade/FlipCounter2D.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(FlipCounter2D) {
  r.field("flipResolutionAngle", &FlipCounter2D::flipResolutionAngle);
  r.field("flipEventAngle", &FlipCounter2D::flipEventAngle);
  r.field("startingAngle", &FlipCounter2D::startingAngle);
  r.field("currentTotalAngle", &FlipCounter2D::currentTotalAngle).notScene();
  r.field("currentResolutionAngle", &FlipCounter2D::currentResolutionAngle).notScene();
  r.field("lastEventAngle", &FlipCounter2D::lastEventAngle).notScene();
  r.field("onFlipEvent", &FlipCounter2D::onFlipEvent);
  r.method("reset", static_cast<void (FlipCounter2D::*)()>(&FlipCounter2D::reset));
}

void FlipCounter2D::reset() {
  currentResolutionAngle = startingAngle;
  currentTotalAngle = 0;
  lastEventAngle = 0;
}

float FlipCounter2D::currentAngle() const {
  if (auto* body = gameObject()->getComponent<engine::Rigidbody2D>()) return body->rotation();
  return transform()->eulerAngles().z;
}

void FlipCounter2D::update() { countTo(currentAngle()); }

void FlipCounter2D::countTo(float angle) {
  const float delta = engine::Mathf::deltaAngle(currentResolutionAngle, angle);
  // The anchor stays put here, so a slow turn builds up over several frames until it passes the
  // step; a difference of exactly the step is not enough.
  if (std::fabs(delta) <= flipResolutionAngle) return;
  currentTotalAngle += flipResolutionAngle;
  // With steps of 90 and an event angle of 180 the totals 180 and 360 raise the event, 90 and 270
  // do not.
  if (currentTotalAngle >= lastEventAngle + flipEventAngle) {
    onFlipEvent.invoke(gameObject(), currentTotalAngle);
    lastEventAngle = currentTotalAngle;
  }
  currentResolutionAngle = angle;
}

float FlipCounter2D::_ceiledFlips() const {
  if (flipEventAngle <= 0) return _flips();
  // A total of 270 with an event angle of 180 gives ceil(1.5) = 2 half turns, so 1 flip.
  return std::ceil(currentTotalAngle / flipEventAngle) * flipEventAngle / 360.0f;
}

float FlipCounter2D::_roundedFlips() const {
  if (flipEventAngle <= 0) return _flips();
  return std::nearbyint(currentTotalAngle / flipEventAngle) * flipEventAngle / 360.0f;
}
