/*
 * Wipes the stored preferences if the build allows it, at creation or on a call.
 */
#include "ui/PrefsModifier.h"

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/Version.h"

TW_REGISTER(PrefsModifier) {
  r.field("deleteAllOnAwake", &PrefsModifier::deleteAllOnAwake);
  r.method("deleteAll", &PrefsModifier::deleteAll);
}

void PrefsModifier::awake() {
  if (deleteAllOnAwake) deleteAll();
}

bool PrefsModifier::deleteAll() {
  // Checked here and not in awake, so a call bound in a scene is refused too.
  if (!Version::debugToolsAllowed()) {
    engine::Log::warning("PrefsModifier: deleting all prefs is for debug and alpha builds only; nothing deleted");
    return false;
  }
  engine::Prefs::deleteAll();
  engine::Prefs::save();
  engine::Log::info("All Prefs deleted");
  return true;
}
