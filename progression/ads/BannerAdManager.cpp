/*
 * Loads, shows and hides one banner at a time and hands results to a single stored callback.
 * requestBanner applies the usage limits and the off switch before asking the service; answers
 * come in through the listener methods, are queued to the main loop and reach onNetworkAnswer,
 * which marks the banner loaded or ends the attempt. requestAndShow joins loading and showing
 * through autoShowBannerAfterLoading and holds a network connection until a result is sent.
 * Listener methods only log and post; they leave the banner state alone.
 */
#include "progression/ads/BannerAdManager.h"

#include <cmath>

#include "contracts/PlayStatistics.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "progression/ads/AdPlacementIdMappings.h"
#include "services/Analytics.h"
#include "ui/NetworkConnections.h"

using namespace engine;

TW_REGISTER(BannerAdManager) {
  r.field("disableBannersPrefsId", &BannerAdManager::disableBannersPrefsId);
  r.field("totalSessionsBeforeBanners", &BannerAdManager::totalSessionsBeforeBanners);
  r.field("sessionUseTimeBeforeBanners", &BannerAdManager::sessionUseTimeBeforeBanners);
  r.field("showBannersAlways", &BannerAdManager::showBannersAlways);
  r.field("verbose", &BannerAdManager::verbose);
  r.method("onBeforeInit", &BannerAdManager::onBeforeInit);
  r.method("postLastResult", &BannerAdManager::postLastResult);
  r.method("hideBanner", &BannerAdManager::hideBanner);
}

namespace {
// Travels as an int, because the member that handles it is declared outside this file, where the
// enum is not visible.
enum Kind { Available, Unavailable, Shown, ShowFailed };

// A NaN limit would make its comparison in canShowBanners false and keep banners off for good, so
// non-finite values give way to the fallback. Zero and negative limits pass unchanged.
float checked(float value, float fallback, const char* what) {
  if (std::isfinite(value)) return value;
  Log::warning(std::string("BannerAdManager: ") + what + " is not a number; using " + std::to_string(fallback));
  return fallback;
}
}  // namespace

const char* BannerAdManager::resultName(ViewResult result) {
  switch (result) {
    case ViewResult::FAILED: return "FAILED";
    case ViewResult::DISABLED: return "DISABLED";
    case ViewResult::FINISHED: return "FINISHED";
  }
  return "FAILED";
}

void BannerAdManager::onDestroy() {
  // Only the instance that registered itself clears the listener.
  if (_listening)
    if (AdService* ads = Services::ads()) ads->setListener(AdFormat::Banner, nullptr);
  _listening = false;
  *_alive = false;
  hideBanner();
  closeOwnConnection();
  SingletonBehaviour<BannerAdManager>::onDestroy();
}

void BannerAdManager::awake() { onBeforeInit(); }

// Runs from awake and again from the ad system's init. The flag prevents a second registration,
// while an ad service missing at awake gets another try.
void BannerAdManager::onBeforeInit() {
  if (_listening) return;
  if (AdService* ads = Services::ads()) {
    ads->setListener(AdFormat::Banner, this);
    _listening = true;
  }
  if (verbose) Log::info("BannerAdManager: Init complete");
}

// showBannersAlways skips the statistics and the usage lock, but not the off switch, which
// requestBanner tests separately.
bool BannerAdManager::canShowBanners() {
  if (showBannersAlways) return true;
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  if (!stats) return false;
  const float sessions = float(stats->_totalSessions());
  const double sessionTime = stats->_sessionTime();
  if (verbose)
    Log::info("BannerAdManager: sessions: " + std::to_string(sessions) + " sessionTime: " + std::to_string(sessionTime));
  // The session count is inclusive, the times are strict: with limits 1 and 30, the first session
  // is refused at 30 s and allowed at 31 s, provided total use time has also passed the lock.
  return sessions >= checked(totalSessionsBeforeBanners, 1, "totalSessionsBeforeBanners") &&
         sessionTime > checked(sessionUseTimeBeforeBanners, 30, "sessionUseTimeBeforeBanners") &&
         stats->_totalUseTime() > bannersLockedUntilUsageTime;
}

void BannerAdManager::lockUntilUsageTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return;
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  // Counted in total use time: at 600 s, locking for 120 allows banners only above 720. A new call
  // replaces the old lock, so it can also shorten it.
  bannersLockedUntilUsageTime = (stats ? stats->_totalUseTime() : 0) + seconds;
}

bool BannerAdManager::switchedOff() const {
  // With no target bundle the preference is not read and banners stay allowed.
  return disableBannersPrefsId._targetBundle() && disableBannersPrefsId.getBool(false);
}

std::string BannerAdManager::nativeId(const std::string& placementId) const {
  AdPlacementIdMappings* mappings = AdPlacementIdMappings::i();
  return mappings ? mappings->getBannerNativeId(placementId) : std::string();
}

void BannerAdManager::requestBanner(const std::string& placementId) {
  if (!canShowBanners() || switchedOff()) {
    sendResultDoNotCallInSDKThread(ViewResult::DISABLED);
    return;
  }
  // The placement name is kept, not the unit id; showBanner looks the unit up again, and
  // onBannerLoadedEvent ignores loads while this is empty.
  lastLoadedBannerId = placementId;
  const std::string id = nativeId(placementId);
  if (id.empty()) return;
  if (verbose) Log::info("BannerAdManager: Requesting Banner: " + id);
  if (Analytics* a = Analytics::i()) a->bannerAddRequestEvent();
  // Set before the service is asked, since answers are matched against it. A newer request for
  // another unit makes answers for the earlier one ignored.
  _requestedUnit = id;
  AdService* ads = Services::ads();
  if (!ads) return;
  // Loaded before: no answer comes for a request that asks nothing.
  if (ads->isAvailable(AdFormat::Banner, id))
    onBannerLoadedEvent(id);
  else
    ads->request(AdFormat::Banner, id);
}

void BannerAdManager::showBanner(const std::string& placementId, ResultCallback callback) {
  const std::string placement = placementId.empty() ? lastLoadedBannerId : placementId;
  const std::string id = nativeId(placement);
  if (!bannerLoaded) {
    if (verbose) Log::info("BannerAdManager: no banner loaded for " + placement);
    if (callback) _resultCallback = std::move(callback);
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  // An empty callback leaves the stored one in place; that is how the automatic show after loading
  // still reports to the caller of requestAndShow.
  if (callback) _resultCallback = std::move(callback);
  if (id.empty()) {
    if (verbose) Log::info("BannerAdManager: No placementID found:" + placement);
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  // A purchase or a switch since the request: nothing shows.
  if (switchedOff()) {
    sendResultDoNotCallInSDKThread(ViewResult::DISABLED);
    return;
  }
  // A load pays for one show attempt, even if the availability check below fails; another show
  // needs a new load.
  bannerLoaded = false;
  if (verbose) Log::info("BannerAdManager: Show Banner:" + id);
  AdService* ads = Services::ads();
  if (!ads || !ads->isAvailable(AdFormat::Banner, id)) {
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  // Set before the call, because Shown and ShowFailed answers count only while this is true.
  _showing = true;
  ads->show(AdFormat::Banner, id);
}

void BannerAdManager::showLastLoadedBanner(ResultCallback callback) {
  if (!lastLoadedBannerId.empty()) showBanner(lastLoadedBannerId, std::move(callback));
}

void BannerAdManager::requestAndShow(const std::string& placementId, ResultCallback callback) {
  // The flag, connection and callback must be in place before requestBanner, which can finish
  // within the call: with DISABLED, or by showing a banner that is already available.
  autoShowBannerAfterLoading = true;
  if (!_ownConnection) {
    NetworkConnections::openConnection(true);
    _ownConnection = true;
  }
  if (callback) _resultCallback = std::move(callback);
  requestBanner(placementId);
}

void BannerAdManager::hideBanner() {
  // Cleared state also makes a late Shown or ShowFailed answer have no effect.
  if (!_showing) return;
  _showing = false;
  if (AdService* ads = Services::ads()) ads->hideBanner();
  if (verbose) Log::info("BannerAdManager: Banner hidden");
}

void BannerAdManager::update() {
  // The remove-ads purchase takes a shown banner away at once.
  if (_showing && switchedOff()) hideBanner();
}

void BannerAdManager::onBannerLoadedEvent(const std::string& adUnitId) {
  if (lastLoadedBannerId.empty()) return;
  if (verbose) Log::info("BannerAdManager: Banner Loaded: " + adUnitId);
  bannerLoaded = true;
  // The flag is still set during this call and is cleared afterwards; a show that fails at once
  // clears it itself while sending the result.
  if (autoShowBannerAfterLoading) showLastLoadedBanner({});
  autoShowBannerAfterLoading = false;
}

// Delivers after 0.1 s from a single slot: FINISHED followed by FAILED within that time is
// delivered as FAILED.
void BannerAdManager::sendResult(ViewResult result) {
  lastResult = result;
  invoke("postLastResult", 0.1f);
}

void BannerAdManager::postLastResult() { sendResultDoNotCallInSDKThread(lastResult); }

void BannerAdManager::closeOwnConnection() {
  if (!_ownConnection) return;
  _ownConnection = false;
  NetworkConnections::closeConnection(true);
}

void BannerAdManager::sendResultDoNotCallInSDKThread(ViewResult result) {
  // Either flag marks an attempt begun by requestAndShow. When a shown banner reports, the
  // auto-show flag is already cleared, and _ownConnection alone gets the connection closed.
  if (autoShowBannerAfterLoading || _ownConnection) {
    closeOwnConnection();
    autoShowBannerAfterLoading = false;
  }
  // The callback is taken out before it runs, so it is called once and may start a new request
  // whose own callback is not wiped. The explicit reset is needed because a move does not promise
  // to leave the source empty.
  if (ResultCallback callback = std::move(_resultCallback)) {
    _resultCallback = nullptr;
    callback(result);
  }
  if (Analytics* a = Analytics::i()) a->bannerAddViewCompleteEvent();
}

void BannerAdManager::onNetworkAnswer(const AdInfo& ad, int kind) {
  switch (kind) {
    case Available:
      if (ad.adUnitId == _requestedUnit) onBannerLoadedEvent(ad.adUnitId);
      break;
    case Unavailable:
      // No fill: whoever waits for this banner hears so.
      if (ad.adUnitId == _requestedUnit && autoShowBannerAfterLoading) sendResultDoNotCallInSDKThread(ViewResult::FAILED);
      break;
    case Shown:
      if (_showing) sendResult(ViewResult::FINISHED);
      break;
    case ShowFailed:
      if (_showing) {
        // Nothing is on screen, so update and hideBanner must not try to take it down.
        _showing = false;
        sendResult(ViewResult::FAILED);
      }
      break;
  }
}

namespace {
void post(const std::shared_ptr<bool>& alive, BannerAdManager* self, const AdInfo& ad, int kind,
          void (BannerAdManager::*handle)(const AdInfo&, int)) {
  // The closure holds a copy of the ad, which may not outlive the service's call, and only a weak
  // hold on the alive flag.
  std::weak_ptr<bool> weak = alive;
  MainLoopQueue::shared().post([weak, self, ad, kind, handle] {
    // Covers both endings: the flag is freed with the manager, or onDestroy has set it to false
    // while the object still exists. Either way the queued answer is dropped before self is used.
    if (auto a = weak.lock(); a && *a) (self->*handle)(ad, kind);
  });
}
}  // namespace

// Handling waits for the main loop, so banner state changes there whichever thread the service
// calls from.
void BannerAdManager::onAdAvailable(const AdInfo& ad) { post(_alive, this, ad, Available, &BannerAdManager::onNetworkAnswer); }
void BannerAdManager::onAdUnavailable(const AdInfo& ad) {
  post(_alive, this, ad, Unavailable, &BannerAdManager::onNetworkAnswer);
}
void BannerAdManager::onAdShown(const AdInfo& ad) { post(_alive, this, ad, Shown, &BannerAdManager::onNetworkAnswer); }
void BannerAdManager::onAdShowFailed(const AdInfo& ad, const std::string& impressionData) {
  if (verbose) Log::info("BannerAdManager: SDK banner failed: " + impressionData);
  post(_alive, this, ad, ShowFailed, &BannerAdManager::onNetworkAnswer);
}
