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
#include <atomic>
#include <cstdint>
#include <memory>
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
  void update() override;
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

  // Runs the queued results whose delay has passed; each frame.
  void deliverDue();
  // A result is waiting for delivery or held.
  bool _hasPendingResult() const;
  bool _ownsBlockingConnection() const { return _blocking; }

  // Delay between the network's answer and its effects, real time.
  static constexpr float deliveryDelay = 0.1f;

private:
  struct Answer {
    enum class Kind { Shown, Result, Available, Unavailable } kind = Kind::Result;
    std::string adUnitId;
    std::string token;
    ViewResult result = ViewResult::FAILED;
    double at = 0;  // real time it reached the main loop
  };
  struct PendingRequest {
    std::string adUnitId;
    RequestCallback callback;
  };

  // From the network's thread: queued under the lock, one main-loop call posted per batch.
  void push(Answer answer);
  void takePosted();
  void accept(Answer& answer);
  void deliver(ViewResult result);
  void answerRequests(const std::string& adUnitId, RequestResult result);
  void restoreAudio(bool log);
  void openBlocking();
  void closeBlocking();
  std::string nativeId(const std::string& placementId) const;

  mutable std::mutex _mutex;
  std::deque<Answer> _incoming;
  bool _posted = false;
  // Posted calls find the manager through this; cleared when it goes.
  std::shared_ptr<std::atomic<VideoAdManager*>> _self;
  bool _listening = false;
  // Main thread only.
  std::deque<Answer> _due;
  ResultCallback _resultCallback;
  std::string _viewToken;     // impression id of the view on screen; empty until it shows
  std::string _viewAdUnitId;  // unit of the view waiting for its result
  bool _awaitingResult = false;
  std::vector<PendingRequest> _requests;
  bool _blocking = false;  // we opened a blocking connection and have not closed it
  // The dialog that asked for the view (a continue, a claim): its error box belongs over it.
  engine::Ref<engine::GameObject> _askedBy;
};
