#pragma once
// Banner ads: the pacing gate (sessions and session time played, a lock), placement requests,
// showing the loaded banner through the ad network and its results and analytics. The network's
// answers arrive on its thread and are posted to the main loop; the loaded notice comes through
// onBannerLoadedEvent there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/services/AdService.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"

class BannerAdManager : public SingletonBehaviour<BannerAdManager>, public engine::AdListener {
  TW_CLASS(BannerAdManager, engine::Behaviour)
public:
  enum class ViewResult : int32_t { FAILED = 0, DISABLED = 1, FINISHED = 2 };
  using ResultCallback = std::function<void(ViewResult)>;
  static const char* resultName(ViewResult result);

  // Stored switch: true turns banners off (the remove-ads purchase sets it).
  PrefsId disableBannersPrefsId;
  float totalSessionsBeforeBanners = 1;
  float sessionUseTimeBeforeBanners = 30;
  bool showBannersAlways = false;
  bool verbose = false;

  std::string lastLoadedBannerId;
  bool autoShowBannerAfterLoading = false;
  // Only the loaded notice sets it; a show takes the banner.
  bool bannerLoaded = false;
  float bannersLockedUntilUsageTime = 0;
  ViewResult lastResult = ViewResult::FAILED;

  void awake() override;
  void onDestroy() override;

  // Registers the listener (the ad system starts the network after every awake).
  void onBeforeInit();
  bool canShowBanners();
  void lockUntilUsageTime(float seconds);
  // Gate shut or switched off: DISABLED. Otherwise the network is asked for the placement's
  // banner; its loaded notice arrives through onBannerLoadedEvent.
  void requestBanner(const std::string& placementId);
  bool isBannerLoaded() const { return bannerLoaded; }
  void showBanner(const std::string& placementId, ResultCallback callback);
  void showLastLoadedBanner(ResultCallback callback);
  void requestAndShow(const std::string& placementId, ResultCallback callback);
  // Takes a shown banner off the screen.
  void hideBanner();
  // Whether a banner of ours is on screen.
  bool isBannerShowing() const { return _showing; }
  void onBannerLoadedEvent(const std::string& adUnitId);
  // Records the result and posts it 0.1 s later.
  void sendResult(ViewResult result);
  void postLastResult();
  void sendResultDoNotCallInSDKThread(ViewResult result);

  // The network's callbacks (any thread).
  void onAdAvailable(const engine::AdInfo& ad) override;
  void onAdUnavailable(const engine::AdInfo& ad) override;
  void onAdShown(const engine::AdInfo& ad) override;
  void onAdShowFailed(const engine::AdInfo& ad, const std::string& impressionData) override;

  void update() override;
  // Handles a network answer on the main loop.
  void onNetworkAnswer(const engine::AdInfo& ad, int kind);

private:
  std::string nativeId(const std::string& placementId) const;
  bool switchedOff() const;
  void closeOwnConnection();

  ResultCallback _resultCallback;
  bool _ownConnection = false;
  bool _showing = false;
  std::string _requestedUnit;  // native id asked of the network last
  bool _listening = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
