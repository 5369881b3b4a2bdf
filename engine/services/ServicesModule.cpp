/*
 * Turns the platform settings into each backend's options, builds the backends as members and
 * publishes their addresses through Services. The other constructors all end in the one taking
 * settings and a test mode gate. Each frame, beginFrame drives the backends and endFrame picks up
 * a move-to-back request, with _resumeNextFrame carrying the pause over to the next beginFrame.
 */
#include "engine/services/ServicesModule.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/services/Services.h"

namespace engine {

namespace {

bool webAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Starts from the configured address; the data folder file replaces it only when it parses and
// holds a web address. Otherwise the configured one stays.
LocalRemoteSettings::Options remoteOptions(const PlatformSettings& s) {
  LocalRemoteSettings::Options o;
  o.url = s.remoteSettingsUrl;
  const char* file = ServicesModule::remoteSettingsSourceFile;
  if (auto text = DataFolder::readText(file)) {
    auto doc = JSONNode::parse(*text);
    JSONNode url = doc && doc->isObject() ? doc->get("remoteSettingsUrl") : JSONNode();
    if (url && url.isString() && webAddress(url.stringValue()))
      o.url = url.stringValue();
    else
      Log::warning(cat("ServicesModule: ", file, " needs {\"remoteSettingsUrl\": \"http(s)://...\"}; ignored"));
  }
  return o;
}

LocalNotifications::Options notificationOptions(const PlatformSettings& s) {
  LocalNotifications::Options o;
  o.permission = s.notificationPermission;
  return o;
}

LocalCloudSave::Options cloudOptions(const PlatformSettings& s) {
  LocalCloudSave::Options o;
  o.signInSucceeds = s.cloudSignIn;
  return o;
}

LocalSystemInfo::Options systemOptions(const PlatformSettings& s) {
  LocalSystemInfo::Options o;
  o.androidSdkLevel = s.androidSdkLevel;
  o.internetReachable = s.internetReachable;
  return o;
}

LocalPurchases::Options purchaseOptions(std::function<bool()> testModeAllowed) {
  LocalPurchases::Options o;
  o.testModeAllowed = std::move(testModeAllowed);
  return o;
}

LocalAds::Options adOptions(std::function<bool()> testModeAllowed) {
  LocalAds::Options o;
  o.testModeAllowed = std::move(testModeAllowed);
  return o;
}

}  // namespace

ServicesModule::ServicesModule() : ServicesModule(PlatformSettings::load()) {}

ServicesModule::ServicesModule(const PlatformSettings& settings) : ServicesModule(settings, nullptr) {}

ServicesModule::ServicesModule(std::function<bool()> purchaseTestModeAllowed)
    : ServicesModule(PlatformSettings::load(), std::move(purchaseTestModeAllowed)) {}

// Members are built in the order the class declares them, so _purchases copies the gate before
// _ads moves it away. Declaring _ads first would leave _purchases with a moved-from function.
ServicesModule::ServicesModule(const PlatformSettings& settings, std::function<bool()> purchaseTestModeAllowed)
    : _remoteSettings(remoteOptions(settings)),
      _notifications(notificationOptions(settings)),
      _cloudSave(cloudOptions(settings)),
      _systemInfo(systemOptions(settings)),
      _purchases(purchaseOptions(purchaseTestModeAllowed)),
      _ads(adOptions(std::move(purchaseTestModeAllowed))) {
  // The pointers are matched to ServiceSet's fields by position, so this order must follow the
  // struct's.
  Services::install({&_analytics, &_remoteSettings, &_notifications, &_crashReports, &_cloudSave, &_systemInfo, &_attribution,
                     &_purchases, &_ads});
}

// install replaces the whole set, so comparing one pointer tells whether it is still this
// module's. A set installed later by another module stays.
ServicesModule::~ServicesModule() {
  if (Services::analytics() == &_analytics) Services::install({});
}

// The resume comes first, so the backends' updates and the posted work run after the pause has
// ended.
void ServicesModule::beginFrame() {
  if (_resumeNextFrame) {
    _resumeNextFrame = false;
    if (Engine::exists()) Engine::current().setApplicationPaused(false);
  }
  _systemInfo.update();
  _remoteSettings.update();
  _notifications.update();
  _cloudSave.update();
  _purchases.update();
  _ads.update();
  MainLoopQueue::shared().run();
}

void ServicesModule::endFrame() {
  // The request is taken before the engine check, so without an engine it is dropped and not kept
  // for a later frame.
  if (!_systemInfo.takeMoveToBackRequest() || !Engine::exists()) return;
  Engine::current().setApplicationPaused(true);
  _resumeNextFrame = true;
}

}  // namespace engine
