#pragma once
// The game's side of rewarded video: asks the network for videos, shows one for a game
// placement, mutes the game while it plays and hands the result back on the main loop 0.1 s of
// real time after the network's answer. Results can be held while a run is in progress and
// released when it ends.
//
// The network answers on its own thread. Its callbacks only log and put the answer in a locked
// queue; the main loop takes it from there. Each view carries a token (the network's impression
// id), so a view's result is delivered once, to the caller of that view, and a stray or repeated
// completion pays nothing; the caller is dropped once answered.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/services/AdService.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsValue.h"
#include "ui/MessageBoxView.h"

class VideoAdPlacement;

class VideoAdManager : public SingletonBehaviour<VideoAdManager>, public engine::AdListener {
  TW_CLASS(VideoAdManager, engine::Behaviour)
public:
  enum class ViewResult : int32_t { FAILED = 0, SKIPPED = 1, FINISHED = 2 };
  enum class RequestResult : int32_t { AVAILABLE = 0, NOT_AVAILABLE = 1 };
  using ResultCallback = std::function<void(ViewResult)>;
  using RequestCallback = std::function<void(RequestResult)>;

  static const char* viewResultName(ViewResult result);

  // A finished view locks interstitials for this many seconds of use time.
  bool viewDisablesInterstitials = false;
  PrefsValueFloat viewDisablesInterstitialsTime;
  // Requested 0.5 s after the network starts.
  std::vector<engine::Ref<VideoAdPlacement>> precachePlacements;
  bool verbose = false;
  // Opened when a video cannot be shown or fails.
  MessageBoxView errorMessage;

  // State of the current view; main thread only.
  bool canSendViewResult = true;
  bool viewResultCached = false;
  ViewResult cachedViewResult = ViewResult::FAILED;
  ViewResult lastResult = ViewResult::FAILED;
  std::string lastRequestPlacementId;
  float audioListenerVolume = 1;
  bool audioMuted = false;
  bool viewingAd = false;
  bool returnEverythingOnFocus = false;
  bool sdkAdRunning = false;

  void awake() override;
  void onDestroy() override;
  void onApplicationFocus(bool focused) override;

  // Called by the ad system before the network starts.
  void onBeforeInit();
  void startPrecaching();

  // The listener (optional) is answered AVAILABLE or NOT_AVAILABLE on the main loop.
  void requestVideo(const std::string& placementId, RequestCallback listener = {});
  bool isAdReadyForView(const std::string& placementId) const;
  // The callback gets the result later, or FAILED at once when no video is ready.
  void viewVideoAd(const std::string& placementId, ResultCallback resultCallback, bool doNotRequest = false);

  // Hold results (a run starts) / let them through again; with purge a held one is delivered now.
  void preventSendingViewResult();
  void allowSendingViewResult(bool purge);
  void purgeCachedViewResult();

  void muteAudio();
  void unMuteAudio();
  void showErrorMessage();
  void onFocusReturnAfterVideo();

  bool isAdVisible() const { return sdkAdRunning; }
  bool isRequesting() const { return true; }

  // The network's callbacks; any thread.
  void onAdRequestStarted(const engine::AdInfo& ad) override;
  void onAdAvailable(const engine::AdInfo& ad) override;
  void onAdUnavailable(const engine::AdInfo& ad) override;
  void onAdShown(const engine::AdInfo& ad) override;
  void onAdClicked(const engine::AdInfo& ad) override;
  void onAdHidden(const engine::AdInfo& ad) override;
  void onAdShowFailed(const engine::AdInfo& ad, const std::string& impressionData) override;
  void onAdCompleted(const engine::AdInfo& ad, bool userRewarded) override;

  // Runs the queued answers whose delay has passed; the frame loop calls it (tests may too).
  void deliverDue();
  // A result is waiting for delivery or held.
  bool _hasPendingResult() const;
  bool _ownsBlockingConnection() const { return _blocking; }

  // Delay between the network's answer and its effects, real time.
  static constexpr float deliveryDelay = 0.1f;

private:
  struct Answer {
    enum class Kind { Result, Available, Unavailable } kind;
    std::string adUnitId;
    std::string token;
    ViewResult result = ViewResult::FAILED;
    double at = 0;  // real time it came, main-loop clock
  };

  void push(Answer answer);
  void takePosted();
  void deliver(ViewResult result);
  void answerRequest(const std::string& adUnitId, RequestResult result);
  void restoreAudio(bool log);
  void openBlocking();
  void closeBlocking();
  std::string nativeId(const std::string& placementId) const;

  // Filled by the network's thread, emptied on the main loop.
  mutable std::mutex _mutex;
  std::deque<Answer> _incoming;
  bool _posted = false;
  // Main thread only.
  std::deque<Answer> _due;
  ResultCallback _resultCallback;
  std::string _viewToken;       // the impression id of the view on screen; empty before it shows
  std::string _viewAdUnitId;    // the unit of the view waiting for its result
  bool _awaitingResult = false;
  RequestCallback _requestCallback;
  std::string _requestAdUnitId;
  bool _blocking = false;  // we opened a blocking connection and have not closed it
  uint64_t _alive = 0;     // lets posted calls find whether we still stand
};
