/*
 * Plays an advert's cached media, as a GIF or as a video, inside a placement view. The view first
 * calls PrepareAdvertisement, which stores the advert, and later ShowAdvertisement, which starts
 * the player, tells the view to put up its detail text and counts the show. The GIF is loaded at
 * the show, whereas the video is loaded during the preparation and calls back to the view when it
 * is ready.
 */
#include "progression/crosspromo/CrossPromoPlacementTargets.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/media/VideoPlayer.h"
#include "engine/reflect/Registry.h"
#include "progression/crosspromo/CrossPromoAd.h"
#include "progression/crosspromo/CrossPromotionManager.h"

TW_REGISTER(CrossPromoGifPlacementTarget) {
  r.field("gifPlayer", &CrossPromoGifPlacementTarget::gifPlayer);
  r.field("image", &CrossPromoGifPlacementTarget::image);
  r.method("OnGifReady", &CrossPromoGifPlacementTarget::OnGifReady);
}

TW_REGISTER(CrossPromoVideoPlacementTarget) {
  r.field("videoPlayer", &CrossPromoVideoPlacementTarget::videoPlayer);
  r.method("OnReady", &CrossPromoVideoPlacementTarget::OnReady);
}

void CrossPromoGifPlacementTarget::PrepareAdvertisement(const std::shared_ptr<CrossPromoAd>& ad) { Ad = ad; }

void CrossPromoGifPlacementTarget::ShowAdvertisement() {
  if (!Ad) return;
  // Hidden until the picture is decoded, so no stale or empty frame shows.
  if (engine::RawImage* i = image.get()) i->setColor(engine::Color(1, 1, 1, 0));
  engine::GifPlayer* player = gifPlayer.get();
  if (!player) {
    // Leaves before MarkShown, so an advert without a player does not use up a chance.
    engine::Log::warning(engine::cat("CrossPromoGifPlacementTarget: no player for ad ", Ad->id));
    return;
  }
  player->fileName = "file://" + Ad->CachedURL();
  // The target can be shown many times with the same player, so it subscribes once; another
  // subscription per show would add a further OnGifReady call each time. Subscribing before
  // initialize() also catches a ready event raised during that call.
  if (!addedListener) {
    engine::Ref<CrossPromoGifPlacementTarget> self(this);
    _ready = player->onReady.addListener([self] {
      if (CrossPromoGifPlacementTarget* t = self.get()) t->OnGifReady();
    });
    addedListener = true;
  }
  player->autoPlay = true;
  player->initialize();
  if (CrossPromoPlacementView* view = ParentView()) view->OnShowContent();
  Ad->MarkShown();
}

void CrossPromoGifPlacementTarget::OnGifReady() {
  if (engine::RawImage* i = image.get()) i->setColor(engine::Color(1, 1, 1, 1));
}

void CrossPromoVideoPlacementTarget::PrepareAdvertisement(const std::shared_ptr<CrossPromoAd>& ad) {
  UIVideo* video = videoPlayer.get();
  if (!video) return;
  engine::VideoPlayer* lent =
      CrossPromotionManager::hasInstance() ? CrossPromotionManager::i()->videoPlayer.get() : nullptr;
  video->Init(lent);
  // Set before SetToURL, because the ready action leads through the view to ShowAdvertisement,
  // which does nothing without an advert.
  Ad = ad;
  engine::Ref<CrossPromoVideoPlacementTarget> self(this);
  video->SetToURL(ad->CachedURL(), [self] {
    if (CrossPromoVideoPlacementTarget* t = self.get()) t->OnReady();
  });
}

// The view answers by starting the show if it is active in the hierarchy; otherwise the prepared
// video waits for the view's next onEnable.
void CrossPromoVideoPlacementTarget::OnReady() {
  playStarted = false;
  if (CrossPromoPlacementView* view = ParentView()) view->OnAdvertisementTargetReady(this);
}

void CrossPromoVideoPlacementTarget::ShowAdvertisement() {
  UIVideo* video = videoPlayer.get();
  if (!Ad || !video) return;
  contentShown = false;
  playStarted = true;
  video->PlayVideo();
  if (CrossPromoPlacementView* view = ParentView()) view->OnShowContent();
  contentShown = true;
  Ad->MarkShown();
}

void CrossPromoVideoPlacementTarget::update() {
  if (contentShown || !playStarted) return;
  UIVideo* video = videoPlayer.get();
  engine::VideoPlayer* player = video ? video->player.get() : nullptr;
  if (!player || !player->isPlaying() || player->frame() <= 0) return;
  if (CrossPromoPlacementView* view = ParentView()) view->OnShowContent();
  contentShown = true;
}
