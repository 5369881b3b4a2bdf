/*
 * Keeps at most one pending destroy: onEnable starts the timer, and disabling the behaviour
 * cancels it.
 */
#include "ui/DestroyAfterActivation.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(DestroyAfterActivation) {
  r.field("time", &DestroyAfterActivation::time);
  r.method("destroyAfter", &DestroyAfterActivation::destroyAfter);
  r.method("destroy", &DestroyAfterActivation::destroy);
}

void DestroyAfterActivation::onEnable() {
  if (time > 0) destroyAfter(time);
}

void DestroyAfterActivation::onDisable() { cancelInvoke("destroy"); }

void DestroyAfterActivation::destroyAfter(float t) {
  if (t == -1) t = time;
  // A new call restarts the wait, so an earlier, shorter timer cannot destroy the object first.
  cancelInvoke("destroy");
  invoke("destroy", t);
}

void DestroyAfterActivation::destroy() { engine::Object::destroy(gameObject()); }
