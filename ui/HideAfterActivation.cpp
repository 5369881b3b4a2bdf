/*
 * Deactivates its object through one delayed call: each request cancels the pending one before
 * scheduling its own, and a disable cancels it too, so an old timer can't cut a later activation
 * short.
 */
#include "ui/HideAfterActivation.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(HideAfterActivation) {
  r.field("time", &HideAfterActivation::time);
  r.method("hideAfter", &HideAfterActivation::hideAfter);
  r.method("hide", &HideAfterActivation::hide);
}

void HideAfterActivation::onEnable() {
  if (time > 0) hideAfter(time);
}

void HideAfterActivation::onDisable() { cancelInvoke("hide"); }

void HideAfterActivation::hideAfter(float t) {
  if (t == -1) t = time;
  cancelInvoke("hide");
  invoke("hide", t);
}

void HideAfterActivation::hide() { gameObject()->setActive(false); }
