/*
 * Brings up the ad network and keeps it informed of the player's consent. init gathers consents
 * and listeners, then configures and starts the service, and only a started service is given a
 * user id. setGDPRUserConsent stores the choice and submitUserId derives the id from it, both at
 * the end of init and after later changes. The small behaviour at the end sets an object's
 * visibility from the test-mode state.
 */
#include "progression/ads/AdSystemManager.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "progression/ads/InGameAdManager.h"
#include "progression/ads/InterstialAdManager.h"
#include "progression/ads/VideoAdManager.h"
#include "progression/privacy/PrivacyManager.h"

using namespace engine;

TW_REGISTER_AS(AdSystemManager::AccountSettings, "AdSystemManager.AccountSettings") {
  r.field("adSdkAppId", &AdSystemManager::AccountSettings::adSdkAppId);
  r.field("secondaryAppId", &AdSystemManager::AccountSettings::secondaryAppId);
  r.field("tertiaryAppId", &AdSystemManager::AccountSettings::tertiaryAppId);
  r.field("reportingKey", &AdSystemManager::AccountSettings::reportingKey);
}

TW_REGISTER(AdSystemManager) {
  r.field("iOsSettings", &AdSystemManager::iOsSettings);
  r.field("androidSettings", &AdSystemManager::androidSettings);
  r.field("initOnStart", &AdSystemManager::initOnStart);
  r.field("autoShowIntegrationTestInTestMode", &AdSystemManager::autoShowIntegrationTestInTestMode);
  r.field("debugMode", &AdSystemManager::debugMode);
  r.field("verbose", &AdSystemManager::verbose);
  r.method("init", &AdSystemManager::init);
  r.method("showIntegrationTest", &AdSystemManager::showIntegrationTest);
}

TW_REGISTER(ActivateIfAdSystemIsInDebugMode) { r.field("target", &ActivateIfAdSystemIsInDebugMode::target); }

namespace {

const char* trueFalse(bool b) { return b ? "True" : "False"; }

// 64-bit FNV-1a: each byte is xored in before the multiply, which wraps modulo 2^64. The loop
// reads unsigned chars so that bytes above 127 are not sign-extended. Empty text returns the seed.
uint64_t fnv1a(std::string_view text, uint64_t seed) {
  uint64_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The network learns an id of this game only: the device id salted with the app, never the
// id itself, so two apps' ids for one device cannot be matched.
constexpr std::string_view kAppSalt = "tumblewisp.ads.user:";

}  // namespace

std::string AdSystemManager::userIdFor(std::string_view deviceId, bool consented) {
  if (!consented || deviceId.empty()) return {};
  // The same text is hashed under two seeds to get 128 bits. Changing the salt or a seed gives
  // every consenting player a new id.
  std::string salted = cat(kAppSalt, deviceId);
  // 32 hex digits and the terminator; the zero padding in %016llx keeps the length fixed even for
  // small hashes.
  char out[33];
  std::snprintf(out, sizeof out, "%016llx%016llx", (unsigned long long)fnv1a(salted, 0xcbf29ce484222325ull),
                (unsigned long long)fnv1a(salted, 0x84222325cbf29ce4ull));
  return out;
}

void AdSystemManager::start() {
  if (initOnStart) init();
}

void AdSystemManager::onDestroy() {
  // Drops a test page call that init may have scheduled.
  cancelInvoke();
  SingletonBehaviour<AdSystemManager>::onDestroy();
}

void AdSystemManager::init() {
  if (_initDone) return;
  // Set before the work, so a nested call returns at once and a failed start is not retried. A
  // consent change made during the steps below already reaches submitUserId, which gives up until
  // the service has started.
  _initDone = true;
  if (PrivacyManager* privacy = PrivacyManager::i()) privacy->submitAllCurrentConsents();
  if (VideoAdManager* video = VideoAdManager::i()) video->onBeforeInit();
  if (InterstialAdManager* interstitials = InterstialAdManager::i()) interstitials->onBeforeInit();
  if (InGameAdManager* inGame = InGameAdManager::i()) inGame->onBeforeInit();

  AdService* ads = Services::ads();
  std::optional<AdError> error;
  if (!ads) {
    error = AdError{"no-network", "no ad network is installed"};
  } else {
    error = ads->configure(androidSettings.adSdkAppId);
    // A configure error skips the options and the start, and is the one reported below.
    if (!error) {
      ads->setAutomaticRequests(false);
      ads->setLogging(verbose || debugMode);
      error = ads->start();
    }
  }
  if (error) {
    if (verbose) Log::info(cat("AdSystemManager: Error initing SDK: ", error->code, " ", error->message));
  } else {
    submitUserId();
  }
  if (verbose) Log::info("AdSystemManager: Init complete");
  // The string must match the method name registered above. This is scheduled even when the start
  // failed.
  if (autoShowIntegrationTestInTestMode && isInTestMode()) invoke("showIntegrationTest", 1.0f);
}

void AdSystemManager::showIntegrationTest() {
  // The test page lists the units and lets anyone load and show them: never for players.
  if (!isInTestMode()) {
    Log::warning("AdSystemManager: the network's test page opens only in test mode");
    return;
  }
  if (AdService* ads = Services::ads()) ads->showTestSuite();
}

void AdSystemManager::setGDPRUserConsent(bool to) {
  if (verbose) Log::info(cat("AdSystemManager: Set user GDPR consent to: ", trueFalse(to)));
  // Stored even without an ad service, so a choice made before init still decides the id that init
  // submits.
  _consent = to;
  if (AdService* ads = Services::ads()) ads->setGdprConsent(to);
  if (_initDone) submitUserId();
}

// The network receives only the privacy string; the flag is used for the log line.
void AdSystemManager::setCCPAUserConsent(bool to, const std::string& privacyString) {
  if (verbose) Log::info(cat("AdSystemManager: Set user CCPA consent to: ", trueFalse(to), " ", privacyString));
  if (AdService* ads = Services::ads()) ads->setUsPrivacyString(privacyString);
}

void AdSystemManager::submitUserId() {
  AdService* ads = Services::ads();
  if (!ads || !ads->started()) return;
  // Without consent the device id is not even read.
  std::string deviceId;
  if (_consent)
    if (SystemInfo* system = Services::systemInfo()) deviceId = system->deviceId();
  // Without consent this passes an empty id instead of skipping the call, so a withdrawal is also
  // sent to the network.
  ads->setUserId(userIdFor(deviceId, _consent));
}

// Evaluated only on enabling: a later change of verbose or debugMode shows at the next enable.
// Without an ad system the object is hidden.
void ActivateIfAdSystemIsInDebugMode::onEnable() {
  GameObject* g = target.get() ? target.get() : gameObject();
  AdSystemManager* system = AdSystemManager::i();
  g->setActive(system && system->isInTestMode());
}
