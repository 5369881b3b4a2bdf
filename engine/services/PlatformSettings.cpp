/*
 * Builds PlatformSettings from a JSON object, starting from the struct's defaults and overwriting
 * only the values that pass their checks. load() reads the content file and hands the parsed
 * document to fromJSON, which takes each key separately, so one bad value costs only that setting.
 * Nothing here fails towards the caller: problems end as log warnings and defaults.
 */
#include "engine/services/PlatformSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {

void wrongType(const std::string& source, std::string_view key, const char* wanted) {
  Log::warning(cat("PlatformSettings: ", source, ": \"", key, "\" must be ", wanted, "; using the default"));
}

// `out` must already hold the default: a missing key or a wrong type leaves it untouched, and only
// the wrong type is logged.
void readBool(const JSONNode& object, std::string_view key, bool& out, const std::string& source) {
  JSONNode v = object.get(key);
  if (!v) return;
  if (v.isBool())
    out = v.boolValue();
  else
    wrongType(source, key, "true or false");
}

void readText(const JSONNode& object, std::string_view key, std::string& out, const std::string& source) {
  JSONNode v = object.get(key);
  if (!v) return;
  if (v.isString())
    out = v.stringValue();
  else
    wrongType(source, key, "a text");
}

}  // namespace

// Keys that are not read here are ignored without a log line, so a misspelt key shows up only as a
// default that stays.
PlatformSettings PlatformSettings::fromJSON(const JSONNode& object, const std::string& source) {
  PlatformSettings s;
  if (!object.isObject()) {
    Log::warning(cat("PlatformSettings: ", source, " must hold a JSON object; using the defaults"));
    return s;
  }
  if (JSONNode v = object.get("androidSdkLevel")) {
    // The range is checked before the conversion to int, so a huge number cannot be cut down to a
    // plausible level. 1001 is logged and leaves 34.
    if (v.isInteger() && v.intValue() >= 0 && v.intValue() <= 1000)
      s.androidSdkLevel = int(v.intValue());
    else
      wrongType(source, "androidSdkLevel", "a whole number from 0 to 1000");
  }
  readBool(object, "internetReachable", s.internetReachable, source);
  readBool(object, "notificationPermission", s.notificationPermission, source);
  readBool(object, "cloudSignIn", s.cloudSignIn, source);
  readBool(object, "desktopNotifications", s.desktopNotifications, source);
  readText(object, "remoteSettingsUrl", s.remoteSettingsUrl, source);
  readText(object, "countryDetectionUrl", s.countryDetectionUrl, source);
  readText(object, "countryDetectionKey", s.countryDetectionKey, source);
  readText(object, "notificationAppName", s.notificationAppName, source);
  return s;
}

PlatformSettings PlatformSettings::load(const std::string& relativePath) {
  // A missing file is normal (defaults); only one that is there but unreadable is worth a line.
  if (!Resources::exists(relativePath)) return {};
  std::string error;
  auto doc = SceneBuilder::readJSON(relativePath, error);
  if (!doc) {
    Log::warning(cat("PlatformSettings: ", error, "; using the defaults"));
    return {};
  }
  // The path doubles as the source name in the warnings.
  return fromJSON(*doc, relativePath);
}

}  // namespace engine
