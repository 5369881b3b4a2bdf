#pragma once
// The display targets of a placement view: an animated picture ("gif", shown only once decoded)
// and a video ("mp4"). The video target is complete, but this platform offers no "mp4" advert
// (CrossPromotionManager::IsSupportedOnThisPlatform), so a view never selects it.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/GifPlayer.h"
#include "engine/ui/RawImage.h"
#include "progression/crosspromo/CrossPromoPlacementView.h"
#include "ui/UIVideo.h"

class CrossPromoGifPlacementTarget : public CrossPromoPlacementTargetBase {
  TW_CLASS(CrossPromoGifPlacementTarget, CrossPromoPlacementTargetBase)
public:
  engine::Ref<engine::GifPlayer> gifPlayer;
  // What the player draws into.
  engine::Ref<engine::RawImage> image;
  bool addedListener = false;

  std::string PlacementType() const override { return "gif"; }
  void PrepareAdvertisement(const std::shared_ptr<CrossPromoAd>& ad) override;
  void ShowAdvertisement() override;
  void OnGifReady();

private:
  engine::Subscription _ready;
};

class CrossPromoVideoPlacementTarget : public CrossPromoPlacementTargetBase {
  TW_CLASS(CrossPromoVideoPlacementTarget, CrossPromoPlacementTargetBase)
public:
  engine::Ref<UIVideo> videoPlayer;
  bool contentShown = false;
  bool playStarted = false;

  std::string PlacementType() const override { return "mp4"; }
  void PrepareAdvertisement(const std::shared_ptr<CrossPromoAd>& ad) override;
  void ShowAdvertisement() override;
  void OnReady();
  void update() override;
};
