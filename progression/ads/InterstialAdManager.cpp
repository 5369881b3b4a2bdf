/*
 * Carries an interstitial from request to result. A request passes the gate, becomes a native ad
 * unit id and goes to the network; the answers are posted to the main loop, where onNetworkAnswer
 * matches them to the waiting request or to the ad on screen. The end of a shown ad is queued for
 * update, while refusals and timeouts are answered directly; both end in
 * sendResultDoNotCallInSDKThread. One stored callback and one showing unit are shared by every
 * path, so a new caller displaces a waiting one.
 */
#include "progression/ads/InterstialAdManager.h"

#include <cmath>

#include "contracts/PlayStatistics.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "progression/ads/AdPlacementIdMappings.h"
#include "progression/ads/InterstialAdView.h"
#include "progression/ads/TemporaryAdDisabler.h"
#include "services/Analytics.h"
#include "services/InterstitialAds.h"
#include "ui/NetworkConnections.h"

using namespace engine;

TW_REGISTER(InterstialAdManager) {
  r.field("disableInterstialsPrefsId", &InterstialAdManager::disableInterstialsPrefsId);
  r.field("totalSessionsBeforeInterstials", &InterstialAdManager::totalSessionsBeforeInterstials);
  r.field("totalGameplaysBeforeInterstials", &InterstialAdManager::totalGameplaysBeforeInterstials);
  r.field("sessionUseTimeBeforeInterstials", &InterstialAdManager::sessionUseTimeBeforeInterstials);
  r.field("onAfterInterstitialShown", &InterstialAdManager::onAfterInterstitialShown);
  r.field("showInterstialsAlways", &InterstialAdManager::showInterstialsAlways);
  r.field("verbose", &InterstialAdManager::verbose);
  r.field("requestAndShowTimeout", &InterstialAdManager::requestAndShowTimeout);
  r.field("lastLoadedInterstialId", &InterstialAdManager::lastLoadedInterstialId).notScene();
  r.field("interstitialsLockedUntilUsageTime", &InterstialAdManager::interstitialsLockedUntilUsageTime).notScene();
  r.method("onBeforeInit", &InterstialAdManager::onBeforeInit);
  r.method("muteAudio", &InterstialAdManager::muteAudio);
  r.method("unMuteAudio", &InterstialAdManager::unMuteAudio);
}

namespace {
constexpr double DELIVERY_DELAY = 0.1;
// Replaces requestAndShowTimeout only when that is NaN or infinite; a finite value is used, with
// negatives raised to 0.
constexpr float DEFAULT_TIMEOUT = 10;

const char* boolText(bool b) { return b ? "True" : "False"; }

// A NaN threshold would make its comparison false every time and an infinite one could never be
// reached, so either is swapped for the fallback, with a warning.
float finiteOr(float value, float fallback, const char* what) {
  if (std::isfinite(value)) return value;
  Log::warning(std::string("InterstialAdManager: ") + what + " is not a number; using " + std::to_string(fallback));
  return fallback;
}
}  // namespace

const char* InterstialAdManager::resultName(ViewResult result) {
  switch (result) {
    case ViewResult::FAILED: return "FAILED";
    case ViewResult::DISABLED: return "DISABLED";
    case ViewResult::FINISHED: return "FINISHED";
  }
  // Reached only by a value outside the enum, which reads as a failure.
  return "FAILED";
}

void InterstialAdManager::onDestroy() {
  // The listener is cleared only if this manager registered it. The alive flag then drops answers
  // still queued for the main loop, and the volume and the connection are given back because both
  // outlive this object.
  if (_listening)
    if (AdService* ads = Services::ads()) ads->setListener(AdFormat::Interstitial, nullptr);
  _listening = false;
  *_alive = false;
  restoreAudio();
  closeOwnConnection();
  SingletonBehaviour<InterstialAdManager>::onDestroy();
}

void InterstialAdManager::onBeforeInit() {
  if (AdService* ads = Services::ads()) {
    ads->setListener(AdFormat::Interstitial, this);
    _listening = true;
  } else if (verbose) {
    Log::info("InterstialAdManager: no ad network to listen to");
  }
  if (verbose) Log::info("InterstialAdManager: Init complete");
}

// All four conditions must hold. Sessions and runs may equal their thresholds, while session time
// and total use must exceed theirs: with 30 seconds needed, exactly 30 is still too early.
bool InterstialAdManager::canShowInterstials() {
  if (showInterstialsAlways) return true;
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  // Without play statistics nothing says the player has played enough.
  if (!stats) return false;
  const float sessionsNeeded = float(totalSessionsBeforeInterstials._value());
  const float runsNeeded = float(totalGameplaysBeforeInterstials._value());
  const float sessionTimeNeeded = finiteOr(sessionUseTimeBeforeInterstials._value(), 0, "sessionUseTimeBeforeInterstials");
  const float totalUse = stats->_totalUseTime();
  const bool sessions = float(stats->_totalSessions()) >= sessionsNeeded;
  const bool gameplays = float(stats->_totalGameplays()) >= runsNeeded;
  const bool sessionTime = stats->_sessionTime() > sessionTimeNeeded;
  // True means the lock has passed, not that it holds.
  const bool locked = totalUse > interstitialsLockedUntilUsageTime;
  if (verbose)
    Log::info(std::string("InterstialAdManager: CanShow sessions:") + boolText(sessions) + " gameplays:" + boolText(gameplays) +
              " sessionTime:" + boolText(sessionTime) + " locked time:" + boolText(locked));
  return sessions && gameplays && sessionTime && locked;
}

void InterstialAdManager::lockUntilUsageTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::warning("InterstialAdManager: a lock of " + std::to_string(seconds) + " seconds is ignored");
    return;
  }
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  // The end is a point on the total use clock, not a duration: at 500 seconds of use, a lock of 60
  // stores 560 and the gate opens above that. Each call overwrites the previous end.
  interstitialsLockedUntilUsageTime = (stats ? stats->_totalUseTime() : 0) + seconds;
}

bool InterstialAdManager::switchedOff() const {
  // Without a target bundle the stored value is not read, and interstitials count as switched on.
  return disableInterstialsPrefsId._targetBundle() && disableInterstialsPrefsId.getBool(false);
}

// An empty result means no ad unit, and callers test for it before they turn to the network.
std::string InterstialAdManager::nativeId(const std::string& placementId) const {
  AdPlacementIdMappings* mappings = AdPlacementIdMappings::i();
  return mappings ? mappings->getInterstitialNativeId(placementId) : std::string();
}

void InterstialAdManager::requestInterstial(const std::string& placementId, bool force) {
  // Force skips the pacing gate, the stored switch and the temporary disabler together.
  if (!force) {
    TemporaryAdDisabler* disabler = TemporaryAdDisabler::i();
    if (!canShowInterstials() || switchedOff() || (disabler && disabler->isDisabled())) {
      sendResultDoNotCallInSDKThread(ViewResult::DISABLED);
      return;
    }
  }
  // Stored before the network is asked, because onNetworkAnswer compares incoming units with this
  // placement's native id.
  lastLoadedInterstialId = placementId;
  const std::string id = nativeId(placementId);
  if (!id.empty()) {
    AdService* ads = Services::ads();
    // An ad that is already available is not asked for again, so no new availability answer
    // follows; requestAndShow checks for that case itself.
    if (ads && !ads->isAvailable(AdFormat::Interstitial, id)) ads->request(AdFormat::Interstitial, id);
    if (Analytics* a = Analytics::i()) a->interstitialAddRequestEvent();
  }
  if (verbose) Log::info("InterstialAdManager: Requested interstitial for " + id);
}

bool InterstialAdManager::isInterstialLoaded(const std::string& placementId) const {
  const std::string id = nativeId(placementId);
  AdService* ads = Services::ads();
  return !id.empty() && ads && ads->isAvailable(AdFormat::Interstitial, id);
}

void InterstialAdManager::showInterstial(const std::string& placementId, ResultCallback callback) {
  const std::string placement = placementId.empty() ? lastLoadedInterstialId : placementId;
  const std::string id = nativeId(placement);
  // Stored before the checks below, so that the early failures reach this caller. An empty
  // callback leaves the stored one in place, which is how requestAndShow and the network answer
  // show an ad on behalf of the original caller.
  storeCallback(std::move(callback));
  AdService* ads = Services::ads();
  if (id.empty()) {
    if (verbose) Log::info("InterstialAdManager: No placementID found:" + placement);
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  if (!ads || !ads->isAvailable(AdFormat::Interstitial, id)) {
    if (verbose) Log::info("InterstialAdManager: Interstial Not Loaded:" + id);
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  // One ad on screen at a time: its answers are the only ones taken.
  if (!_showingUnit.empty()) {
    Log::warning("InterstialAdManager: an interstitial is already on screen; " + id + " is not shown");
    return;
  }
  // The deadline limits the wait for loading, not the time the ad is on screen. The auto-show flag
  // stays set, so the final result still closes the connection.
  _autoShowDeadline = 0;
  // The unit is set, the old impression cleared and the game muted before show, so that the
  // answers to this showing find the state they are matched against.
  _showingUnit = id;
  _impression.clear();
  muteAudio();
  if (verbose) Log::info("InterstialAdManager: Show Interstial:" + id);
  ads->show(AdFormat::Interstitial, id);
}

void InterstialAdManager::showLastLoadedInterstial(ResultCallback callback) {
  // Nothing was requested yet, so the callback is stored just to be answered with the failure.
  if (lastLoadedInterstialId.empty()) {
    storeCallback(std::move(callback));
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  showInterstial(lastLoadedInterstialId, std::move(callback));
}

void InterstialAdManager::requestAndShow(const std::string& placementId, bool force, ResultCallback callback) {
  // Set before the request, because a refusal inside requestInterstial clears it, and the check
  // after that call relies on this to stop.
  autoShowInterstialAfterLoading = true;
  // A second call during a wait reuses the open connection, so one close is enough to balance it.
  if (!_ownConnection) {
    NetworkConnections::openConnection(true);
    _ownConnection = true;
  }
  storeCallback(std::move(callback));
  requestInterstial(placementId, force);
  // Answered already (paced out).
  if (!autoShowInterstialAfterLoading) return;
  // No ad unit: no answer of the network will ever come.
  if (nativeId(placementId).empty()) {
    if (verbose) Log::info("InterstialAdManager: No placementID found:" + placementId);
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
    return;
  }
  // Loaded before: nothing was requested, so no availability answer comes either.
  if (isInterstialLoaded(placementId)) {
    showInterstial(placementId, {});
    return;
  }
  const float timeout = finiteOr(requestAndShowTimeout, DEFAULT_TIMEOUT, "requestAndShowTimeout");
  // With a timeout of 10 at real time 42, update gives up in the first frame at or after 52.
  _autoShowDeadline = Time::realtimeSinceStartup() + std::max(0.0f, timeout);
}

void InterstialAdManager::storeCallback(ResultCallback callback) {
  if (!callback) return;
  // A caller whose wait is taken over hears that its ad is not coming, rather than nothing ever.
  if (ResultCallback earlier = std::move(_resultCallback)) {
    _resultCallback = nullptr;
    Log::warning("InterstialAdManager: a second interstitial was asked for before the first was answered; the first fails");
    earlier(ViewResult::FAILED);
  }
  _resultCallback = std::move(callback);
}

void InterstialAdManager::muteAudio() {
  // A second mute would read the volume as 0 and lose the real one.
  if (audioMuted) return;
  const float volume = AudioListener::volume();
  // A volume of 0.6 is remembered as 0.6, but 0.05 as 1, so the game comes back at full volume if
  // it was nearly silent before the ad.
  audioListenerVolume = volume < 0.1f ? 1.0f : volume;
  AudioListener::setVolume(0);
  audioMuted = true;
}

void InterstialAdManager::unMuteAudio() { restoreAudio(); }

void InterstialAdManager::restoreAudio() {
  // Does nothing unless this manager muted the game, so the end of an ad, unMuteAudio and
  // onDestroy may each call it without overwriting a volume set elsewhere.
  if (!audioMuted) return;
  AudioListener::setVolume(audioListenerVolume < 0.1f ? 1.0f : audioListenerVolume);
  audioMuted = false;
}

void InterstialAdManager::closeOwnConnection() {
  if (!_ownConnection) return;
  _ownConnection = false;
  NetworkConnections::closeConnection(true);
}

void InterstialAdManager::sendResultDoNotCallInSDKThread(ViewResult result) {
  if (verbose) Log::info(std::string("InterstialAdManager: Posting view results ") + resultName(result));
  // Cleared before the callback runs: a callback that starts another requestAndShow sets these
  // again, and clearing them afterwards would cancel the new wait.
  if (autoShowInterstialAfterLoading) {
    closeOwnConnection();
    autoShowInterstialAfterLoading = false;
    _autoShowDeadline = 0;
  }
  // Taken before the call: the callback may ask for the next ad at once.
  if (ResultCallback callback = std::move(_resultCallback)) {
    _resultCallback = nullptr;
    callback(result);
  }
  if (result == ViewResult::FINISHED) {
    onAfterInterstitialShown.invoke();
    const InterstialAdView* view = InterstialAdView::lastAdView.get();
    // With no view recorded, the no-ads offer is allowed.
    InterstitialAds::recordView({.allowsNoAdsOffer = !view || view->canShowNoAdsOffer});
  }
  if (Analytics* a = Analytics::i()) a->interstitialAddViewCompleteEvent();
}

void InterstialAdManager::update() {
  const double now = Time::realtimeSinceStartup();
  // A deadline of 0 means no wait is running. An ad on screen also blocks the timeout, since its
  // own end will bring the result.
  if (_autoShowDeadline > 0 && now >= _autoShowDeadline && autoShowInterstialAfterLoading && _showingUnit.empty()) {
    if (verbose) Log::info("InterstialAdManager: no interstitial came in time for " + lastLoadedInterstialId);
    sendResultDoNotCallInSDKThread(ViewResult::FAILED);
  }
  // The index moves on only past entries that are not yet due; after an erase the next entry has
  // slid into the same position.
  for (size_t i = 0; i < _due.size();) {
    if (_due[i].at > now) {
      ++i;
      continue;
    }
    // Copied and erased before delivery, so code run by the callback cannot meet this entry again.
    const ViewResult result = _due[i].result;
    _due.erase(_due.begin() + long(i));
    sendResultDoNotCallInSDKThread(result);
  }
}

// The network's thread: log, then hand the answer to the main loop untouched.
void InterstialAdManager::fromNetwork(Answer answer, const AdInfo& ad) {
  // The task may run after this manager is gone. It touches the raw pointer only if the flag still
  // exists and is true, and it holds its own copy of the ad info because it runs after the
  // callback has returned.
  std::weak_ptr<bool> alive = _alive;
  InterstialAdManager* self = this;
  MainLoopQueue::shared().post([alive, self, answer, ad] {
    if (auto a = alive.lock(); a && *a) self->onNetworkAnswer(answer, ad);
  });
}

void InterstialAdManager::onNetworkAnswer(Answer answer, const AdInfo& ad) {
  switch (answer) {
    case Answer::Available:
      // Matters only to a waiting requestAndShow for the same unit; other loads need no handling,
      // as availability is asked of the network when it is needed. The empty callback keeps the
      // waiting caller's.
      if (autoShowInterstialAfterLoading && _showingUnit.empty() && ad.adUnitId == nativeId(lastLoadedInterstialId))
        showInterstial(lastLoadedInterstialId, {});
      return;
    case Answer::Unavailable:
      // Another unit's missing fill must not end this wait.
      if (autoShowInterstialAfterLoading && _showingUnit.empty() && ad.adUnitId == nativeId(lastLoadedInterstialId)) {
        if (verbose) Log::info("InterstialAdManager: no fill for " + ad.adUnitId);
        sendResultDoNotCallInSDKThread(ViewResult::FAILED);
      }
      return;
    case Answer::Shown:
      // The first notice fixes the impression; later ones for the same unit do not replace it.
      if (ad.adUnitId == _showingUnit && _impression.empty()) _impression = ad.impressionId;
      return;
    case Answer::Hidden:
    case Answer::ShowFailed:
      break;
  }
  // The end of the ad on screen, once: another unit's, another showing's or a repeated answer
  // pays nothing and ends nothing.
  if (_showingUnit.empty() || ad.adUnitId != _showingUnit) return;
  // If the showing recorded impression 7, an end that carries 6 is dropped. When no impression was
  // recorded, the matching unit is enough.
  if (!_impression.empty() && ad.impressionId != _impression) return;
  // Emptied at once, so a repeated end answer fails the unit check above and queues no second
  // result.
  _showingUnit.clear();
  _impression.clear();
  restoreAudio();
  lastResult = answer == Answer::Hidden ? ViewResult::FINISHED : ViewResult::FAILED;
  // Sound is back already, but the result waits: an ad hidden at 80.0 is delivered by the first
  // update at or after 80.1.
  _due.push_back({Time::realtimeSinceStartup() + DELIVERY_DELAY, lastResult});
}

// Logged only; a request starting changes no state here.
void InterstialAdManager::onAdRequestStarted(const AdInfo& ad) {
  if (verbose) Log::info("InterstialAdsManager: SDK Ad request started " + ad.adUnitId);
}

void InterstialAdManager::onAdAvailable(const AdInfo& ad) {
  if (verbose) Log::info("InterstialAdsManager: SDK Ad available, placement " + ad.adUnitId);
  fromNetwork(Answer::Available, ad);
}

void InterstialAdManager::onAdUnavailable(const AdInfo& ad) {
  if (verbose) Log::info("InterstialAdsManager: SDK Ad not available " + ad.adUnitId);
  fromNetwork(Answer::Unavailable, ad);
}

void InterstialAdManager::onAdShown(const AdInfo& ad) {
  if (verbose) Log::info("InterstialAdsManager: SDK Ad Started " + ad.adUnitId);
  fromNetwork(Answer::Shown, ad);
}

// A click ends nothing; the result waits for the hidden or failed answer.
void InterstialAdManager::onAdClicked(const AdInfo& ad) {
  if (verbose) Log::info("InterstialAdsManager: SDK Ad clicked " + ad.adUnitId);
}

void InterstialAdManager::onAdHidden(const AdInfo& ad) {
  if (verbose) Log::info("InterstialAdsManager: SDK Ad closes " + ad.adUnitId);
  fromNetwork(Answer::Hidden, ad);
}

// The error text goes only to the log; the ad info alone decides whether this failure belongs to
// the ad on screen.
void InterstialAdManager::onAdShowFailed(const AdInfo& ad, const std::string& impressionData) {
  if (verbose) Log::info("InterstialAdsManager: SDK Interstitial video closed with error: " + impressionData);
  fromNetwork(Answer::ShowFailed, ad);
}
