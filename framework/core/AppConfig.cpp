/*
 * Applies the settings in awake, so changing the fields later has no effect until awake runs
 * again.
 */
#include "framework/core/AppConfig.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using namespace engine;

void AppConfig::awake() {
  Time::setTargetFrameRate(targetFrameRate);
  if (forceVSyncOff) Time::setVSyncCount(0);
}

TW_REGISTER(AppConfig) {
  r.field("targetFrameRate", &AppConfig::targetFrameRate);
  r.field("forceVSyncOff", &AppConfig::forceVSyncOff);
}
