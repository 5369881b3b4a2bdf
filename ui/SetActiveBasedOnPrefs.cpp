/*
 * Reads a stored bool and gives the target that active state. The check runs at creation, at each
 * enable or when called by its registered name; it does not watch the preference, so a later
 * change shows only after another check.
 */
#include "ui/SetActiveBasedOnPrefs.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(SetActiveBasedOnPrefs) {
  r.field("target", &SetActiveBasedOnPrefs::target);
  r.field("prefsId", &SetActiveBasedOnPrefs::prefsId);
  r.field("setOnAwake", &SetActiveBasedOnPrefs::setOnAwake);
  r.field("setOnEnable", &SetActiveBasedOnPrefs::setOnEnable);
  r.field("defaultValue", &SetActiveBasedOnPrefs::defaultValue);
  r.field("debug", &SetActiveBasedOnPrefs::debug);
  r.method("check", &SetActiveBasedOnPrefs::check);
}

void SetActiveBasedOnPrefs::awake() {
  if (setOnAwake) check();
}

void SetActiveBasedOnPrefs::onEnable() {
  if (setOnEnable) check();
}

void SetActiveBasedOnPrefs::check() {
  engine::GameObject* o = target.get();
  // Without a target the check ends before the log line.
  if (!o) return;
  const bool value = prefsId.getBool(defaultValue);
  if (debug) engine::Log::info(std::string("SetActiveBasedOnPrefs: Active ") + (value ? "True" : "False"));
  o->setActive(value);
}
