/*
 * Requests and shows rewarded videos and gives each caller its result. Listener calls from the
 * network's thread become Answer entries in _incoming under a mutex; takePosted moves them to the
 * main loop, where accept answers waiting requests or matches a result to the view on screen. An
 * accepted result waits in _due until deliverDue passes it to deliver, which restores sound and
 * dialogs before the caller hears of it. Callbacks and view state belong to the main loop; only
 * the incoming queue and its posted flag are shared under the lock.
 */
#include "progression/ads/VideoAdManager.h"

#include <cmath>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "progression/ads/AdPlacementIdMappings.h"
#include "progression/ads/InterstialAdManager.h"
#include "progression/ads/VideoAdPlacement.h"
#include "services/Analytics.h"
#include "ui/NetworkConnections.h"
#include "ui/ModalDialogs.h"

using namespace engine;

TW_REGISTER(VideoAdManager) {
  r.field("viewDisablesInterstitials", &VideoAdManager::viewDisablesInterstitials);
  r.field("viewDisablesInterstitialsTime", &VideoAdManager::viewDisablesInterstitialsTime);
  r.field("precachePlacements", &VideoAdManager::precachePlacements);
  r.field("verbose", &VideoAdManager::verbose);
  r.field("errorMessage", &VideoAdManager::errorMessage);
  r.field("canSendViewResult", &VideoAdManager::canSendViewResult).notScene();
  r.field("viewResultCached", &VideoAdManager::viewResultCached).notScene();
  r.field("cachedViewResult", &VideoAdManager::cachedViewResult).notScene();
  r.field("lastResult", &VideoAdManager::lastResult).notScene();
  r.field("lastRequestPlacementId", &VideoAdManager::lastRequestPlacementId).notScene();
  r.field("audioListenerVolume", &VideoAdManager::audioListenerVolume).notScene();
  r.field("audioMuted", &VideoAdManager::audioMuted).notScene();
  r.field("viewingAd", &VideoAdManager::viewingAd).notScene();
  r.field("returnEverythingOnFocus", &VideoAdManager::returnEverythingOnFocus).notScene();
  r.field("sdkAdRunning", &VideoAdManager::sdkAdRunning).notScene();
  r.method("startPrecaching", &VideoAdManager::startPrecaching);
  r.method("preventSendingViewResult", &VideoAdManager::preventSendingViewResult);
  r.method("allowSendingViewResult", &VideoAdManager::allowSendingViewResult);
  r.method("purgeCachedViewResult", &VideoAdManager::purgeCachedViewResult);
  r.method("muteAudio", &VideoAdManager::muteAudio);
  r.method("unMuteAudio", &VideoAdManager::unMuteAudio);
  r.method("showErrorMessage", &VideoAdManager::showErrorMessage);
  r.method("onFocusReturnAfterVideo", &VideoAdManager::onFocusReturnAfterVideo);
}

namespace {

// The platform's answer; no system service reads as reachable, as a desktop build is.
bool netAvailable() { return NetworkConnections::isNetAvailable(false); }

}  // namespace

const char* VideoAdManager::viewResultName(ViewResult result) {
  switch (result) {
    case ViewResult::FAILED: return "FAILED";
    case ViewResult::SKIPPED: return "SKIPPED";
    case ViewResult::FINISHED: return "FINISHED";
  }
  return "UNKNOWN";
}

// Tasks posted to the main loop hold this shared cell and not the manager itself. onDestroy sets
// it to null, so a task that runs later finds no manager and does nothing.
void VideoAdManager::awake() { _self = std::make_shared<std::atomic<VideoAdManager*>>(this); }

// New answers are taken before due ones are delivered. Posted tasks only take answers in, so
// results go out from here alone.
void VideoAdManager::update() {
  takePosted();
  deliverDue();
}

// The listener is removed and the cell emptied before the rest, so no answer reaches a manager
// being torn down. Sound and the blocking dialog are global state that would otherwise stay muted
// or open after it.
void VideoAdManager::onDestroy() {
  if (_listening)
    if (AdService* ads = Services::ads()) ads->setListener(AdFormat::Rewarded, nullptr);
  _listening = false;
  if (_self) _self->store(nullptr);
  restoreAudio(false);
  closeBlocking();
  SingletonBehaviour<VideoAdManager>::onDestroy();
}

void VideoAdManager::onApplicationFocus(bool focused) {
  if (focused) onFocusReturnAfterVideo();
}

void VideoAdManager::onBeforeInit() {
  if (AdService* ads = Services::ads()) {
    ads->setListener(AdFormat::Rewarded, this);
    _listening = true;
  } else if (verbose) {
    Log::info("VideoAdManager: Error starting SDK: no ad network is installed");
  }
  if (!precachePlacements.empty()) invoke("startPrecaching", 0.5f);
  else
    Log::info(
        "VideoAdManager: NOTICE! You dont have any placements on Video precaching, consider adding all the placements "
        "you need to be started.");
  if (verbose) Log::info("VideoAdManager: Init complete");
}

void VideoAdManager::startPrecaching() {
  for (const Ref<VideoAdPlacement>& placement : precachePlacements)
    if (VideoAdPlacement* p = placement.get()) p->requestAd();
}

// An empty string means the placement has no ad unit; the callers test for it before asking the
// network.
std::string VideoAdManager::nativeId(const std::string& placementId) const {
  AdPlacementIdMappings* mappings = AdPlacementIdMappings::i();
  if (!mappings) {
    Log::warning(cat("VideoAdManager: no AdPlacementIdMappings in the scene; placement ", placementId, " has no ad unit"));
    return {};
  }
  return mappings->getRewardedVideoNativeId(placementId);
}

// The listener hears at once when there is no network, no ad unit, no service or an ad already
// loaded. Otherwise it waits in _requests until the network reports on that ad unit.
void VideoAdManager::requestVideo(const std::string& placementId, RequestCallback listener) {
  if (!netAvailable()) {
    if (listener) listener(RequestResult::NOT_AVAILABLE);
    return;
  }
  const std::string id = nativeId(placementId);
  // Holds the network's ad unit id, not the placement id passed in. deliver later reports this
  // value to analytics.
  lastRequestPlacementId = id;
  if (Analytics* analytics = Analytics::i()) analytics->rewardedVideoRequestEvent(id.empty() ? AnalyticsValue() : AnalyticsValue(id));
  AdService* ads = Services::ads();
  if (id.empty() || !ads) {
    if (verbose) Log::info(cat("VideoAdManager: No ad unit for placement '", placementId, "'"));
    if (listener) listener(RequestResult::NOT_AVAILABLE);
    return;
  }
  // A loaded ad is reported straight away, without asking the network for another one.
  if (ads->isAvailable(AdFormat::Rewarded, id)) {
    if (listener) listener(RequestResult::AVAILABLE);
    if (verbose) Log::info(cat("VideoAdManager: Preformed fake request for '", id, "'"));
    return;
  }
  // Queued before the network is asked, so the entry is there when the answer is handled. Empty
  // listeners are left out, which is why answerRequests can call each one without a test.
  if (listener) _requests.push_back({id, std::move(listener)});
  ads->request(AdFormat::Rewarded, id);
  if (verbose) Log::info(cat("VideoAdManager: Requested video for '", id, "'"));
}

bool VideoAdManager::isAdReadyForView(const std::string& placementId) const {
  AdService* ads = Services::ads();
  const std::string id = nativeId(placementId);
  return ads && !id.empty() && ads->isAvailable(AdFormat::Rewarded, id);
}

void VideoAdManager::viewVideoAd(const std::string& placementId, ResultCallback resultCallback, bool) {
  // Each view starts with sending allowed, so a caller who wants to hold the result must call
  // preventSendingViewResult after this.
  canSendViewResult = true;
  const std::string id = nativeId(placementId);
  if (verbose) Log::info(cat("VideoAdManager: ViewVideoAd at '", id, "'"));
  viewResultCached = false;
  if (_awaitingResult) {
    // One view at a time: a second tap while one plays must not take over its reward.
    Log::info(cat("VideoAdManager: a video is already on screen; refused the view at '", id, "'"));
    if (resultCallback) resultCallback(ViewResult::FAILED);
    return;
  }
  AdService* ads = Services::ads();
  if (ads && !id.empty() && ads->isAvailable(AdFormat::Rewarded, id)) {
    // The callback, the awaited ad unit and the cleared token are all in place before show,
    // because accept judges the coming result by them.
    openBlocking();
    if (verbose) Log::info(cat("VideoAdManager: ShowVideoAd at '", id, "'"));
    _resultCallback = std::move(resultCallback);
    viewingAd = true;
    returnEverythingOnFocus = true;
    if (Analytics* analytics = Analytics::i()) analytics->preventSendingSessionEvents();
    muteAudio();
    _awaitingResult = true;
    // The dialog that asked is remembered now, since the result arrives in a later frame when
    // another owner, or none, may be current.
    _askedBy = Ref<GameObject>(const_cast<GameObject*>(ModalDialogs::askingOwner()));
    _viewAdUnitId = id;
    _viewToken.clear();
    ads->show(AdFormat::Rewarded, id);
    return;
  }
  // No ad can be shown: the caller gets FAILED within this call, and the error box opens after the
  // callback has run.
  closeBlocking();
  _resultCallback = nullptr;
  if (resultCallback) resultCallback(ViewResult::FAILED);
  errorMessage.open();
  if (verbose) Log::info(cat("VideoAdManager: Adverts are not ready for ", id));
  if (Analytics* analytics = Analytics::i()) analytics->customEvent("VideoAds_NotReady");
}

// A result delivered while sending is off is kept with its callback until
// allowSendingViewResult(true) or purgeCachedViewResult releases it. Allowing without purge does
// not send it.
void VideoAdManager::preventSendingViewResult() { canSendViewResult = false; }

void VideoAdManager::allowSendingViewResult(bool purge) {
  canSendViewResult = true;
  if (purge) purgeCachedViewResult();
}

void VideoAdManager::purgeCachedViewResult() {
  if (!viewResultCached) return;
  viewResultCached = false;
  // The callback is moved out and the member cleared before the call, because the callback may
  // start another view and store a new one. Clearing afterwards would wipe that new callback.
  ResultCallback callback = std::move(_resultCallback);
  _resultCallback = nullptr;
  if (callback) callback(cachedViewResult);
}

// Covers the three stages of a result: still awaited from the network, accepted but waiting out
// the delay, and held back from the caller.
bool VideoAdManager::_hasPendingResult() const { return _awaitingResult || !_due.empty() || viewResultCached; }

// --- the network's thread ---

void VideoAdManager::push(Answer answer) {
  std::lock_guard<std::mutex> lock(_mutex);
  _incoming.push_back(std::move(answer));
  // One task serves a whole batch: if three answers arrive before the main loop runs, the first
  // posts and the other two just join the queue. Without a cell nothing is posted, and the answer
  // waits for update.
  if (_posted || !_self) return;
  _posted = true;
  MainLoopQueue::shared().post([self = _self] {
    if (VideoAdManager* m = self->load()) m->takePosted();
  });
}

void VideoAdManager::onAdRequestStarted(const AdInfo& ad) {
  if (verbose) Log::info(cat("VideoAdManager: SDK Ad request started ", ad.adUnitId));
}

void VideoAdManager::onAdAvailable(const AdInfo& ad) {
  if (verbose) Log::info(cat("VideoAdManager: SDK Ad available, placement ", ad.adUnitId));
  push({Answer::Kind::Available, ad.adUnitId, ad.impressionId});
}

void VideoAdManager::onAdUnavailable(const AdInfo& ad) {
  if (verbose) Log::info(cat("VideoAdManager: SDK Ad not available ", ad.adUnitId));
  push({Answer::Kind::Unavailable, ad.adUnitId, ad.impressionId});
}

void VideoAdManager::onAdShown(const AdInfo& ad) {
  if (verbose) Log::info(cat("VideoAdsManager: SDK Ad Started ", ad.adUnitId));
  push({Answer::Kind::Shown, ad.adUnitId, ad.impressionId});
}

void VideoAdManager::onAdClicked(const AdInfo& ad) {
  if (verbose) Log::info(cat("VideoAdsManager: SDK Ad clicked ", ad.adUnitId));
}

// Closing the ad does not end the view here; the result comes from onAdCompleted or
// onAdShowFailed.
void VideoAdManager::onAdHidden(const AdInfo& ad) {
  if (verbose) Log::info(cat("VideoAdsManager: SDK Ad closes ", ad.adUnitId));
}

void VideoAdManager::onAdShowFailed(const AdInfo& ad, const std::string& impressionData) {
  if (verbose) Log::info(cat("VideoAdManager: SDK rewarded video closed with error: ", impressionData));
  push({Answer::Kind::Result, ad.adUnitId, ad.impressionId, ViewResult::FAILED});
}

void VideoAdManager::onAdCompleted(const AdInfo& ad, bool userRewarded) {
  if (verbose)
    Log::info(cat("VideoAdManager: SDK Ad Complete, rewarded ", userRewarded ? "True" : "False", " placement ",
                  ad.adUnitId));
  // Watching without earning the reward gives SKIPPED, which is delivered without the error box
  // that FAILED opens.
  push({Answer::Kind::Result, ad.adUnitId, ad.impressionId, userRewarded ? ViewResult::FINISHED : ViewResult::SKIPPED});
}

// --- the main loop ---

void VideoAdManager::takePosted() {
  std::deque<Answer> taken;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // The queue is swapped out under the lock and worked through after it is released, because
    // accept runs callers' code; the network's thread is not held up, and a callback that leads to
    // another push cannot block on the mutex. _posted is reset in the same locked step, so an
    // answer that comes later posts a new task.
    taken.swap(_incoming);
    _posted = false;
  }
  for (Answer& answer : taken) accept(answer);
}

void VideoAdManager::accept(Answer& answer) {
  switch (answer.kind) {
    case Answer::Kind::Available:
      answerRequests(answer.adUnitId, RequestResult::AVAILABLE);
      return;
    case Answer::Kind::Unavailable:
      answerRequests(answer.adUnitId, RequestResult::NOT_AVAILABLE);
      return;
    case Answer::Kind::Shown:
      // The first start reported for the awaited ad unit supplies the token of this view. Later
      // starts do not replace it.
      if (_awaitingResult && _viewToken.empty() && answer.adUnitId == _viewAdUnitId) _viewToken = answer.token;
      return;
    case Answer::Kind::Result:
      break;
  }
  // A result pays only for the view on screen, once: a late, repeated or foreign one is dropped.
  const bool ours = _awaitingResult && answer.adUnitId == _viewAdUnitId &&
                    (_viewToken.empty() || answer.token == _viewToken);
  // With unit A awaited and token t1 known, a result of A with t2 is dropped and one with t1
  // accepted. Before a start has been reported the token is empty, and the ad unit alone decides.
  if (!ours) {
    Log::info(cat("VideoAdManager: dropped a ", viewResultName(answer.result), " result of ", answer.adUnitId,
                  " that belongs to no view on screen"));
    return;
  }
  // Cleared on acceptance, so a repeat of the same result fails the test above and cannot pay
  // twice.
  _awaitingResult = false;
  _viewToken = answer.token;
  sdkAdRunning = false;
  lastResult = answer.result;
  // The delay counts from the moment the main loop accepts the result, not from when the network's
  // thread reported it.
  answer.at = Time::realtimeSinceStartup();
  _due.push_back(std::move(answer));
}

void VideoAdManager::answerRequests(const std::string& adUnitId, RequestResult result) {
  // Matching requests are first moved to a list of their own. A callback may call requestVideo,
  // which can append to _requests and would upset a loop still running over it.
  std::vector<PendingRequest> answered;
  for (auto it = _requests.begin(); it != _requests.end();) {
    if (it->adUnitId == adUnitId) {
      answered.push_back(std::move(*it));
      it = _requests.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingRequest& r : answered) r.callback(result);
}

void VideoAdManager::deliverDue() {
  const double now = Time::realtimeSinceStartup();
  // Results are stamped as they are appended, so the front is the oldest and the loop can stop at
  // the first one not yet due. If deliveryDelay were 0.5, a result stamped 10.0 would go out in
  // the first update at or after 10.5.
  while (!_due.empty() && now - _due.front().at >= deliveryDelay) {
    ViewResult result = _due.front().result;
    // Removed before delivery, so a callback that asks _hasPendingResult does not see its own
    // result as waiting.
    _due.pop_front();
    deliver(result);
  }
}

void VideoAdManager::deliver(ViewResult result) {
  // The screen state is put back before any callback runs, so the caller continues with sound on
  // and the blocking dialog gone.
  viewingAd = false;
  restoreAudio(true);
  closeBlocking();
  // What the result opens (the error, a progress box, the paid dialog's retry) belongs over the
  // dialog that asked for the view.
  ModalDialogs::AskedBy over(_askedBy.get());
  _askedBy = nullptr;
  if (result == ViewResult::FAILED) errorMessage.open();
  const bool finished = result == ViewResult::FINISHED;
  if (Analytics* analytics = Analytics::i())
    analytics->rewardedVideoViewCompleteEvent(
        finished, lastRequestPlacementId.empty() ? AnalyticsValue() : AnalyticsValue(lastRequestPlacementId));
  // Only a fully watched video holds interstitials back. A duration of 0 is still passed on, while
  // a negative or non-finite one changes nothing.
  if (finished && viewDisablesInterstitials) {
    const float seconds = viewDisablesInterstitialsTime._value();
    if (!std::isfinite(seconds) || seconds < 0)
      Log::warning(cat("VideoAdManager: viewDisablesInterstitialsTime is ", seconds, "; interstitials stay as they are"));
    else if (InterstialAdManager* interstitials = InterstialAdManager::i())
      interstitials->lockUntilUsageTime(seconds);
  }
  // Session events come back whoever waits for the result, or the next pause would not count.
  Analytics* analytics = Analytics::i();
  // Nobody waits for this result, so it is not cached either.
  if (!_resultCallback) {
    if (analytics) analytics->dontPreventSendingSessionEvents();
    return;
  }
  if (canSendViewResult) {
    // Taken out before the call for the same reason as in purgeCachedViewResult: the callback may
    // begin the next view.
    ResultCallback callback = std::move(_resultCallback);
    _resultCallback = nullptr;
    callback(result);
  } else {
    // _resultCallback stays set here, since the later purge needs it to send the held result.
    viewResultCached = true;
    cachedViewResult = result;
  }
  if (verbose) Log::info(cat("VideoAdManager: Video View Ready: ", viewResultName(result)));
  if (analytics) analytics->dontPreventSendingSessionEvents();
}

void VideoAdManager::muteAudio() {
  // A second mute would read the volume as 0 and forget the real level. Levels below 0.1 are
  // stored as 1, so 0.05 returns as full volume.
  if (audioMuted) return;
  const float volume = AudioListener::volume();
  audioListenerVolume = volume < 0.1f ? 1.0f : volume;
  AudioListener::setVolume(0);
  audioMuted = true;
}

void VideoAdManager::unMuteAudio() { restoreAudio(false); }

void VideoAdManager::restoreAudio(bool log) {
  // The flag makes repeats harmless: regained focus, delivery and destruction can all come here in
  // whatever order, and the first one restores the volume.
  if (!audioMuted) return;
  AudioListener::setVolume(audioListenerVolume < 0.1f ? 1.0f : audioListenerVolume);
  audioMuted = false;
  if (log && verbose) Log::info("VideoAdManager: Returned Audio & Video orientation");
}

void VideoAdManager::showErrorMessage() { errorMessage.open(); }

// Returns sound, dialog and session events when the app regains focus, even if no result has come
// yet. It runs once per shown video, armed by viewVideoAd, and leaves the callback and the awaited
// result alone, so deliver still completes the view.
void VideoAdManager::onFocusReturnAfterVideo() {
  if (!returnEverythingOnFocus) return;
  restoreAudio(false);
  closeBlocking();
  if (Analytics* analytics = Analytics::i()) analytics->dontPreventSendingSessionEvents();
  returnEverythingOnFocus = false;
  if (verbose) Log::info("VideoAdManager: Returned everything of Focus Return ");
}

void VideoAdManager::openBlocking() {
  // One open is matched by one close: repeated calls do not open a second connection, which
  // closeBlocking would leave behind.
  if (_blocking) return;
  NetworkConnections::openConnection(true);
  _blocking = true;
}

void VideoAdManager::closeBlocking() {
  // Only the connection this manager opened: another caller's waiting dialog stays.
  if (!_blocking) return;
  NetworkConnections::closeConnection(true);
  _blocking = false;
}
