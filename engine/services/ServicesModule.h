#pragma once
// The local service backends, made from the platform settings, installed in Services and
// driven by the frame loop. Add it after WebRequests::shared(), so a settings download that
// finished in this frame's poll completes the update in the same frame:
//   ServicesModule services;            // reads config/platform.json
//   engine.addModule(&WebRequests::shared());
//   engine.addModule(&services);
// beginFrame: resume after a moveTaskToBack, then the backends' updates (remote settings,
// notifications and permission answers, cloud answers, finished browser launches, purchase
// answers of the test mode, the ad network's callbacks), then what other threads posted to the
// main loop (MainLoopQueue).
// endFrame: a moveTaskToBack of this frame becomes Engine::setApplicationPaused(true); the
// next beginFrame calls setApplicationPaused(false).
#include "engine/core/Engine.h"
#include "engine/services/LocalAds.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalCloudSave.h"
#include "engine/services/LocalCrashReports.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/LocalPurchases.h"
#include "engine/services/LocalRemoteSettings.h"
#include "engine/services/LocalSystemInfo.h"
#include "engine/services/PlatformSettings.h"

namespace engine {

class ServicesModule final : public EngineModule {
public:
  // Data folder file that points this device's remote settings at another server:
  // {"remoteSettingsUrl": "http://..."} (http or https) wins over config/platform.json.
  static constexpr const char* remoteSettingsSourceFile = "remote-settings-source.json";

  // With the settings of config/platform.json (the content root must be set before).
  ServicesModule();
  explicit ServicesModule(const PlatformSettings& settings);
  // The purchases' and the ads' test files count only when the gate says so
  // (LocalPurchases::Options, LocalAds::Options).
  explicit ServicesModule(std::function<bool()> purchaseTestModeAllowed);
  ServicesModule(const PlatformSettings& settings, std::function<bool()> purchaseTestModeAllowed);
  // Uninstalls the services when they are still the installed ones.
  ~ServicesModule() override;
  ServicesModule(const ServicesModule&) = delete;
  ServicesModule& operator=(const ServicesModule&) = delete;

  void beginFrame() override;
  void endFrame() override;

  LocalAnalytics& analytics() { return _analytics; }
  LocalRemoteSettings& remoteSettings() { return _remoteSettings; }
  LocalNotifications& notifications() { return _notifications; }
  LocalCrashReports& crashReports() { return _crashReports; }
  LocalCloudSave& cloudSave() { return _cloudSave; }
  LocalSystemInfo& systemInfo() { return _systemInfo; }
  LocalAttribution& attribution() { return _attribution; }
  LocalPurchases& purchases() { return _purchases; }
  LocalAds& ads() { return _ads; }

private:
  LocalAnalytics _analytics;
  LocalRemoteSettings _remoteSettings;
  LocalNotifications _notifications;
  LocalCrashReports _crashReports;
  LocalCloudSave _cloudSave;
  LocalSystemInfo _systemInfo;
  LocalAttribution _attribution;
  LocalPurchases _purchases;
  LocalAds _ads;
  bool _resumeNextFrame = false;
};

}  // namespace engine
