#pragma once
// The game's side of interstitial ads: the pacing gate (sessions, runs and session time played,
// and a lock after a rewarded video), requests and shows by game placement through the ad
// network, the game muted while an ad is up, and each result handed back on the main loop.
//
// The network calls back on its own thread: there the manager only logs, records the answer
// under its lock and posts. Every effect (volume, callbacks, events, the waiting dialog)
// happens on the main thread; a shown ad's result 0.1 s of real time after its callback, so it
// also arrives while a view holds the time scale at 0. Each result is delivered once, to the
// callback stored for it, and an answer that does not belong to the ad on screen is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/services/AdService.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "framework/data/PrefsValue.h"

class InterstialAdManager : public SingletonBehaviour<InterstialAdManager>, public engine::AdListener {
  TW_CLASS(InterstialAdManager, engine::Behaviour)
public:
  enum class ViewResult : int32_t { FAILED = 0, DISABLED = 1, FINISHED = 2 };
  using ResultCallback = std::function<void(ViewResult)>;
  static const char* resultName(ViewResult result);

  // Stored switch: true turns interstitials off (the remove-ads purchase sets it).
  PrefsId disableInterstialsPrefsId;
  // What the player must have played before the first interstitial.
  PrefsValueInt totalSessionsBeforeInterstials;
  PrefsValueInt totalGameplaysBeforeInterstials;
  PrefsValueFloat sessionUseTimeBeforeInterstials;
  // Raised after a FINISHED interstitial.
  engine::Event<> onAfterInterstitialShown;
  // Skips the gate and the placements' request frequency.
  bool showInterstialsAlways = false;
  bool verbose = false;
  // Seconds of real time requestAndShow waits for an ad before it answers FAILED.
  float requestAndShowTimeout = 10;

  // Game placement id of the last request.
  std::string lastLoadedInterstialId;
  // Set by requestAndShow until its result: the ad shows as soon as it loads.
  bool autoShowInterstialAfterLoading = false;
  // Total use time before which the gate stays shut; in memory only.
  float interstitialsLockedUntilUsageTime = 0;
  // Master volume to restore, and whether this manager muted the game.
  float audioListenerVolume = 1;
  bool audioMuted = false;
  ViewResult lastResult = ViewResult::FAILED;

  void onDestroy() override;

  // Start-up, from the ad system before the network starts: registers the listener.
  void onBeforeInit();
  // The pacing gate.
  bool canShowInterstials();
  // Keeps the gate shut for the next `seconds` of total use time.
  void lockUntilUsageTime(float seconds);
  // Asks the network for the placement's ad; paced out, switched off or in ad-free time (unless
  // forced): DISABLED at once.
  void requestInterstial(const std::string& placementId, bool force);
  bool isInterstialLoaded(const std::string& placementId) const;
  // Shows the placement's loaded ad (empty: the last requested); nothing loaded or no ad unit:
  // FAILED at once.
  void showInterstial(const std::string& placementId, ResultCallback callback);
  void showLastLoadedInterstial(ResultCallback callback);
  // Requests and shows as soon as the ad is there, with the waiting dialog meanwhile. Always
  // answers: FINISHED after a shown ad; FAILED on no fill, no ad unit, a failed show or no ad
  // within requestAndShowTimeout; DISABLED when paced out (unless forced).
  void requestAndShow(const std::string& placementId, bool force, ResultCallback callback);
  void muteAudio();
  void unMuteAudio();

  // The network's callbacks (any thread).
  void onAdRequestStarted(const engine::AdInfo& ad) override;
  void onAdAvailable(const engine::AdInfo& ad) override;
  void onAdUnavailable(const engine::AdInfo& ad) override;
  void onAdShown(const engine::AdInfo& ad) override;
  void onAdClicked(const engine::AdInfo& ad) override;
  void onAdHidden(const engine::AdInfo& ad) override;
  void onAdShowFailed(const engine::AdInfo& ad, const std::string& impressionData) override;

  // The main-loop half of a result: the waiting dialog, the stored callback, the events.
  void sendResultDoNotCallInSDKThread(ViewResult result);

  void update() override;

private:
  enum class Answer { Available, Unavailable, Shown, Hidden, ShowFailed };
  std::string nativeId(const std::string& placementId) const;
  // Keeps the caller of the next result; one still waiting is answered FAILED first.
  void storeCallback(ResultCallback callback);
  // From a network callback (its thread): handed to the main loop as it is.
  void fromNetwork(Answer answer, const engine::AdInfo& ad);
  void onNetworkAnswer(Answer answer, const engine::AdInfo& ad);
  bool switchedOff() const;
  void restoreAudio();
  void closeOwnConnection();

  ResultCallback _resultCallback;
  bool _ownConnection = false;   // requestAndShow opened a blocking connection
  std::string _showingUnit;      // native id of the ad on screen; empty when none
  std::string _impression;       // the network's id of that showing, once it said it shows
  double _autoShowDeadline = 0;  // real time at which requestAndShow gives up; 0: none
  struct Due {
    double at;
    ViewResult result;
  };
  std::vector<Due> _due;         // shown ads' results waiting for their delivery
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _listening = false;
};
