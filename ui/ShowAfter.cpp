/*
 * Switches a target object on or off with a delay: showAfter and hideAfter put it in the opposite
 * state at once and schedule show or hide by name, and the start and enable flags feed into the
 * same two calls.
 */
#include "ui/ShowAfter.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(ShowAfter) {
  r.field("target", &ShowAfter::target);
  r.field("time", &ShowAfter::time);
  r.field("showOnStart", &ShowAfter::showOnStart);
  r.field("hideOnStart", &ShowAfter::hideOnStart);
  r.field("showOnEnable", &ShowAfter::showOnEnable);
  r.field("hideOnEnable", &ShowAfter::hideOnEnable);
  r.method("showAfter", &ShowAfter::showAfter);
  r.method("hideAfter", &ShowAfter::hideAfter);
  r.method("show", &ShowAfter::show);
  r.method("hide", &ShowAfter::hide);
}

void ShowAfter::verifyTarget() {
  if (!target.get()) target = engine::Ref<engine::GameObject>(gameObject());
}

void ShowAfter::showAfter(float t) {
  verifyTarget();
  if (t < 0) t = time;
  target.get()->setActive(false);
  // A repeated call restarts the delay instead of leaving two shows pending; a pending hide is not
  // touched.
  cancelInvoke("show");
  invoke("show", t);
}

void ShowAfter::hideAfter(float t) {
  verifyTarget();
  if (t < 0) t = time;
  target.get()->setActive(true);
  cancelInvoke("hide");
  invoke("hide", t);
}

void ShowAfter::show() {
  verifyTarget();
  target.get()->setActive(true);
}

void ShowAfter::hide() {
  verifyTarget();
  target.get()->setActive(false);
}

void ShowAfter::start() {
  // A negative argument selects the `time` field, while 0 would count as a delay of its own.
  if (showOnStart) showAfter(-1);
  if (hideOnStart) hideAfter(-1);
}

void ShowAfter::onEnable() {
  if (showOnEnable) showAfter(-1);
  if (hideOnEnable) hideAfter(-1);
}
