#include "progression/gacha/GachaIconAnimation.h"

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

void GachaIconAnimation::onEnable() { unpause(); }

void GachaIconAnimation::onDisable() { cancelInvoke(); }

void GachaIconAnimation::pause() {
  paused = true;
  invoke("unpause", rotateTime.value());
}

void GachaIconAnimation::unpause() {
  paused = false;
  invoke("pause", rotateTime.value());
}

void GachaIconAnimation::update() {
  Transform* t = rotateRoot.get();
  if (paused || !t) return;
  t->setLocalRotation(t->localRotation() * Quaternion::euler(rotateSpeed));
}
