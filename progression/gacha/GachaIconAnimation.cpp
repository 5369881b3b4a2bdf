/*
 * Alternates an icon between turning and resting: pause and unpause each set the state and
 * schedule the other by name after a new draw of rotateTime. Enabling starts a turning stretch,
 * disabling cancels the pending flip.
 */
#include "progression/gacha/GachaIconAnimation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(GachaIconAnimation) {
  r.field("rotateRoot", &GachaIconAnimation::rotateRoot);
  r.field("rotateSpeed", &GachaIconAnimation::rotateSpeed);
  r.field("rotateTime", &GachaIconAnimation::rotateTime);
  r.field("paused", &GachaIconAnimation::paused);
  r.method("pause", &GachaIconAnimation::pause);
  r.method("unpause", &GachaIconAnimation::unpause);
}

// Each frame builds on the last rotation, so a single NaN step would spoil it for good.
void GachaIconAnimation::awake() {
  if (!std::isfinite(rotateSpeed.x) || !std::isfinite(rotateSpeed.y) || !std::isfinite(rotateSpeed.z)) {
    Log::warning(cat("GachaIconAnimation: ", name(), " has a rotateSpeed that is no number; the icon stands still"));
    rotateSpeed = Vector3::zero();
  }
}

void GachaIconAnimation::onEnable() { unpause(); }

void GachaIconAnimation::onDisable() { cancelInvoke(); }

void GachaIconAnimation::pause() {
  paused = true;
  flipAfter("unpause");
}

void GachaIconAnimation::unpause() {
  paused = false;
  flipAfter("pause");
}

void GachaIconAnimation::flipAfter(const char* method) {
  const float t = rotateTime.value();
  // A stretch of no length would flip back and forth without end within the frame.
  if (std::isfinite(t) && t > 0) invoke(method, t);
}

void GachaIconAnimation::update() {
  Transform* t = rotateRoot.get();
  if (paused || !t) return;
  // The step does not depend on frame time: 2 degrees at 60 frames a second make 120 degrees a
  // second.
  t->setLocalRotation(t->localRotation() * Quaternion::euler(rotateSpeed));
}
