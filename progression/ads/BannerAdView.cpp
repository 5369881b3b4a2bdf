#include "progression/ads/BannerAdView.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(BannerAdView) {
  r.field("placementId", &BannerAdView::placementId);
  r.field("lastLoaded", &BannerAdView::lastLoaded);
  r.field("viewOnEnable", &BannerAdView::viewOnEnable);
  r.field("verbose", &BannerAdView::verbose);
  r.field("settleObjects", &BannerAdView::settleObjects);
  r.method("view", &BannerAdView::view);
  r.method("viewAdd", &BannerAdView::viewAdd);
}

void BannerAdView::onEnable() {
  if (viewOnEnable) view();
}

void BannerAdView::onDisable() {
  _pending = false;
  if (!_mine) return;
  _mine = false;
  if (BannerAdManager* manager = BannerAdManager::i()) manager->hideBanner();
}

bool BannerAdView::settled() const {
  for (const Ref<GameObject>& r : settleObjects)
    if (GameObject* g = r.get(); g && Tween::isTweening(g)) return false;
  return true;
}

void BannerAdView::update() {
  if (!_pending) return;
  BannerAdManager* manager = BannerAdManager::i();
  if (!manager) {
    _pending = false;
    return;
  }
  // Still for two frames: an entry animation that starts in the frame the screen opens has begun.
  _stillFrames = settled() ? _stillFrames + 1 : 0;
  if (manager->isBannerLoaded() && _stillFrames >= 2) viewAdd();
}

void BannerAdView::view() {
  BannerAdManager* manager = BannerAdManager::i();
  if (!manager || manager->isBannerShowing()) return;
  // Never at once: the screen's entry animation may start after this, in the same frame, and
  // would put what the banner lifted back under it. The banner also loads a moment later.
  _pending = true;
  _stillFrames = 0;
  if (verbose && !manager->isBannerLoaded()) Log::info("BannerAdView: No banner loaded for view " + placementId);
}

void BannerAdView::viewAdd() {
  BannerAdManager* manager = BannerAdManager::i();
  _pending = false;
  if (!manager) return;
  Ref<BannerAdView> self(this);
  auto answer = [self](BannerAdManager::ViewResult result) {
    if (BannerAdView* v = self.get()) v->adReady(result);
  };
  if (lastLoaded || placementId.empty())
    manager->showLastLoadedBanner(answer);
  else
    manager->showBanner(placementId, answer);
  _mine = manager->isBannerShowing();
  if (verbose) Log::info("BannerAdView: Banner Opened " + placementId);
}

void BannerAdView::adReady(BannerAdManager::ViewResult result) {
  if (verbose) Log::info(std::string("BannerAdView: Banner Viewed ") + placementId + " " + BannerAdManager::resultName(result));
}
