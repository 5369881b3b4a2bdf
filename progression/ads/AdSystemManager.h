#pragma once
// Starts the ad network once per launch: the player's privacy choices first, then every ad
// manager's listener, then the network itself with the app's id. The id the network may tie
// ads to is an app-scoped hash of the device id, and only while the player has consented; the
// network's test page opens only in test mode.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

class AdSystemManager : public SingletonBehaviour<AdSystemManager> {
  TW_CLASS(AdSystemManager, engine::Behaviour)
public:
  struct AccountSettings {
    TW_CLASS(AccountSettings, void)
  public:
    virtual ~AccountSettings() = default;
    // Only the network's app id is read; the others name accounts we do not use.
    std::string adSdkAppId;
    std::string secondaryAppId;
    std::string tertiaryAppId;
    std::string reportingKey;
  };

  AccountSettings iOsSettings;
  AccountSettings androidSettings;
  bool initOnStart = true;
  // Opens the network's test page 1 s after start-up, in test mode only.
  bool autoShowIntegrationTestInTestMode = true;
  bool debugMode = false;
  bool verbose = false;

  void start() override;
  void onDestroy() override;

  // The start-up sequence; runs once, later calls do nothing.
  void init();
  // The network's test page; refused outside test mode.
  void showIntegrationTest();
  // Consent changes from the privacy handlers; they also decide whether the network gets an id.
  void setGDPRUserConsent(bool to);
  void setCCPAUserConsent(bool to, const std::string& privacyString);

  bool isInTestMode() const { return verbose || debugMode; }
  bool _initialized() const { return _initDone; }
  bool _gdprConsent() const { return _consent; }

  // The id handed to the network for a device id: empty without consent or without a device id.
  static std::string userIdFor(std::string_view deviceId, bool consented);

private:
  // Hands the network the id the current consent allows.
  void submitUserId();

  bool _initDone = false;
  bool _consent = false;
};

// Shows its target (its own object when unset) only while the ad system runs in test mode.
class ActivateIfAdSystemIsInDebugMode : public engine::Behaviour {
  TW_CLASS(ActivateIfAdSystemIsInDebugMode, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;

  void onEnable() override;
};
