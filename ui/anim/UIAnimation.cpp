/*
 * Keeps the clock and the starting transform that the subclasses build their motion on. play
 * records the transform on its first run and restarts the clock; subclasses read componentTime and
 * write through applyPosition and applyRotation. Poses are computed from the recorded values, not
 * from the last frame, so stop can put them back.
 */
#include "ui/anim/UIAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIAnimation) {
  r.field("autoStart", &UIAnimation::autoStart);
  r.field("localCoordinates", &UIAnimation::localCoordinates);
  r.field("randomTimeOffset", &UIAnimation::randomTimeOffset);
  r.field("timeOffset", &UIAnimation::timeOffset);
  // A pointer to a virtual method calls the override, so "play" by name also runs a subclass's
  // version.
  r.method("play", &UIAnimation::play);
  r.method("stop", &UIAnimation::stop);
}

float UIAnimation::now() { return static_cast<float>(Time::time()); }

float UIAnimation::componentTime() const { return now() - startTime; }

void UIAnimation::awake() {
  if (autoStart) invoke("play", 0);
}

void UIAnimation::initIfNeeded() {
  // Recording again on a later play would take an already animated pose as the starting one.
  if (inited) return;
  if (randomTimeOffset) timeOffset = Random::global().value();
  Transform* t = transform();
  if (localCoordinates) {
    startingPos = t->localPosition();
    startingRot = t->localRotation();
    startingScale = t->localScale();
  } else {
    startingPos = t->position();
    startingRot = t->rotation();
  }
  inited = true;
}

void UIAnimation::play() {
  initIfNeeded();
  started = true;
  startTime = now();
}

void UIAnimation::stop() {
  // Before the first play nothing is recorded, and restoring would write the default values.
  if (!started) return;
  started = false;
  Transform* t = transform();
  if (localCoordinates) {
    t->setLocalPosition(startingPos);
    t->setLocalRotation(startingRot);
    t->setLocalScale(startingScale);
  } else {
    t->setPosition(startingPos);
    t->setRotation(startingRot);
  }
}

void UIAnimation::moveStartingPosBy(Vector3 v) {
  // Recording must come first, or the first play would overwrite the shifted position.
  initIfNeeded();
  startingPos += v;
}

// Played at 2, disabled at 5, enabled at 9: startTime becomes 6, so componentTime is 3 again, as
// at 5. Clearing disabledTime keeps a second call from shifting twice.
void UIAnimation::shiftPhase() {
  if (disabledTime > 0) {
    startTime += now() - disabledTime;
    disabledTime = 0;
  }
}

void UIAnimation::onEnable() { shiftPhase(); }

void UIAnimation::onDisable() { disabledTime = now(); }

void UIAnimation::applyPosition(Vector3 p) {
  if (localCoordinates) transform()->setLocalPosition(p);
  else transform()->setPosition(p);
}

void UIAnimation::applyRotation(Quaternion q) {
  if (localCoordinates) transform()->setLocalRotation(q);
  else transform()->setRotation(q);
}

Quaternion UIAnimation::startingRotTimesZ(float degrees) const { return startingRot * Quaternion::euler(0, 0, degrees); }
