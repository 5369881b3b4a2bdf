#pragma once
// How the local service backends behave, from the content file config/platform.json:
//   {"androidSdkLevel": 34, "internetReachable": true, "notificationPermission": true,
//    "remoteSettingsUrl": "", "cloudSignIn": true, "countryDetectionUrl": "", "countryDetectionKey": "",
//    "desktopNotifications": true, "notificationAppName": "Tumblewisp"}
// Missing keys (or a missing file) keep the defaults below.
#include <string>

#include "engine/json/JSON.h"

namespace engine {

struct PlatformSettings {
  int androidSdkLevel = 34;           // the SDK level SystemInfo reports; a modern phone by default
  bool internetReachable = true;      // what SystemInfo::internetReachable answers
  bool notificationPermission = true; // the answer to a notification permission request
  std::string remoteSettingsUrl;      // http(s) address remote settings are fetched from; empty: file only
  bool cloudSignIn = true;            // whether cloud-save sign-in succeeds
  std::string countryDetectionUrl;    // geolocation service the country detector asks; empty: none
  std::string countryDetectionKey;    // its account key, sent as the "key" query parameter
  bool desktopNotifications = true;   // show due notifications on the session bus's notification service
  std::string notificationAppName = "game";  // the sender those notifications name

  // The content file's settings; a malformed file or a value of the wrong type is logged and
  // leaves the defaults.
  static PlatformSettings load(const std::string& relativePath = "config/platform.json");
  // Settings from a parsed object; `source` names it in log lines.
  static PlatformSettings fromJSON(const JSONNode& object, const std::string& source);
};

}  // namespace engine
