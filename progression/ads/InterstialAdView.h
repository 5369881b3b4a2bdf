#pragma once
// Shows the interstitial its placement has loaded, at the moment the scene calls view (or when
// enabled): optionally after an information overlay, with the game's time stopped until the
// result, and first offering ad-free time for sale when the ad-free timer is in the scene.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/VersionMask.h"
#include "framework/data/PrefsValue.h"
#include "progression/ads/InterstialAdManager.h"

class InterstialAdRequest;

class InterstialAdView : public engine::Behaviour {
  TW_CLASS(InterstialAdView, engine::Behaviour)
public:
  // The view that last showed an ad; the ad-removal offer reads its canShowNoAdsOffer.
  static engine::Ref<InterstialAdView> lastAdView;

  engine::Ref<InterstialAdRequest> request;
  // Show whatever was requested last instead of the placement's own.
  bool lastLoaded = false;
  bool viewOnEnable = false;
  bool showInfoBeforeView = false;
  // When bound, replaces showInfoBeforeView at each view.
  PrefsValueBool showInfoBeforeViewDynamic;
  engine::Ref<engine::GameObject> infoRoot;
  engine::Ref<engine::Text> infoText;
  PrefsValueString infoTextContent;
  float infoDuration = 1;
  VersionMask versionMask;
  bool canShowNoAdsOffer = true;
  bool yieldOneFrameBeforeShow = false;
  // Time stands still while the ad shows.
  bool stopTime = false;
  float oldTimeScale = 1;

  void onEnable() override;
  void update() override;

  void view();
  void ViewNow();
  void showInfo();
  void viewAdd();
  void hideInfo();
  // The ad-free offer let the ad through: it shows without the overlay.
  void showAfterQueuedWithDialog();
  void adReady(InterstialAdManager::ViewResult result);

  // Whether a shown ad's result is still awaited.
  bool _waiting() const { return _awaiting; }

private:
  std::string placement() const;
  bool _viewNextFrame = false;
  bool _awaiting = false;
  bool _timeStopped = false;
};
