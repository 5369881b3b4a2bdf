/*
 * Turns a remote JSON bundle into adverts and hands them out by placement. The callbacks set in
 * awake just store the bundle and the country; update waits until what it needs is there and then
 * calls loadAds. Adverts that pass parsing and the location test go into adList, and they enter
 * adHash, where GetAdForPlacement looks, once their caching has ended. A view then shows its pick
 * and calls CheckLinkedPlacements, which may queue a message box for ShowPendingMessageboxAd.
 * Clicks from views and from the message box meet in ClickAd.
 */
#include "progression/crosspromo/CrossPromotionManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/media/VideoPlayer.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SpriteTools.h"
#include "framework/data/PrefsBundleStatic.h"
#include "progression/privacy/CountryDetector.h"
#include "services/WWWCache.h"
#include "services/WebLink.h"

using engine::cat;

TW_REGISTER(CrossPromotionManager) {
  r.field("onPlacementReady", &CrossPromotionManager::onPlacementReady);
  r.field("videoPlayer", &CrossPromotionManager::videoPlayer);
  r.field("messageBox", &CrossPromotionManager::messageBox);
  r.field("enableLocationChecking", &CrossPromotionManager::enableLocationChecking);
  r.field("debug", &CrossPromotionManager::debug);
  r.field("countryDetector", &CrossPromotionManager::countryDetector);
  r.field("crossPromoBundle", &CrossPromotionManager::crossPromoBundle);
  r.field("isLoadingAds", &CrossPromotionManager::isLoadingAds).notScene();
  r.field("receivedCountryCode", &CrossPromotionManager::receivedCountryCode).notScene();
  r.method("CountryDetectionFailed", &CrossPromotionManager::CountryDetectionFailed);
  r.method("ShowPendingMessageboxAd", &CrossPromotionManager::ShowPendingMessageboxAd);
  r.method("OnMessageBoxResult", &CrossPromotionManager::OnMessageBoxResult);
}

void CrossPromotionManager::awake() {
  // The callbacks hold a weak reference and look the manager up when they run, so one that arrives
  // after its destruction does nothing.
  engine::Ref<CrossPromotionManager> self(this);
  if (CountryDetector* detector = countryDetector.get()) {
    _detected = detector->countryDetectionCallback.addListener([self](std::string code, std::string region) {
      if (CrossPromotionManager* m = self.get()) m->ReceiveCountryCode(code, region);
    });
    _detectionFailed = detector->countryDetectionFailedCallback.addListener([self] {
      if (CrossPromotionManager* m = self.get()) m->CountryDetectionFailed();
    });
  }
  if (PrefsBundleStatic* bundle = crossPromoBundle.get()) {
    _bundleLoaded = bundle->loadedFromExternalStorageCallback.addListener(
        [self](JSONComponent* component, JSONComponent::ExternalStorageActionResult result) {
          CrossPromotionManager* m = self.get();
          if (!m || result != JSONComponent::ExternalStorageActionResult::SUCCESS) return;
          m->LoadCrossPromoAdsFromPrefs(dynamic_cast<PrefsBundleStatic*>(component));
        });
  }
  engine::Ref<CrossPromotionManager> box(this);
  messageBox.setCallback([box](MessageBox::Result result) {
    if (CrossPromotionManager* m = box.get()) m->OnMessageBoxResult(result);
  });
}

// Only remembers the bundle. Loading is left to update, because the country may arrive before or
// after it.
void CrossPromotionManager::LoadCrossPromoAdsFromPrefs(PrefsBundleStatic* bundle) {
  crossPromoJSONData = engine::Ref<PrefsBundleStatic>(bundle);
}

void CrossPromotionManager::ReceiveCountryCode(const std::string& code, const std::string& region) {
  receivedCountryCode = true;
  cachedCountryCode = code;
  cachedCountryRegion = region;
}

// A failure also counts as an answer; otherwise update would wait for a country for good when
// enableLocationChecking is on. The cleared code and region are what the adverts are then tested
// against.
void CrossPromotionManager::CountryDetectionFailed() {
  receivedCountryCode = true;
  cachedCountryCode.clear();
  cachedCountryRegion.clear();
}

bool CrossPromotionManager::IsSupportedOnThisPlatform(std::string_view type) {
  return type == "gif" || type == "messagebox";
}

// Polls each frame until the bundle and, if required, the country are there. loadAds leaves
// isLoadingAds set, which ends the polling.
void CrossPromotionManager::update() {
  if (!crossPromoJSONData.get() || isLoadingAds) return;
  if (enableLocationChecking && !receivedCountryCode) return;
  loadAds();
}

void CrossPromotionManager::loadAds() {
  PrefsBundleStatic* bundle = crossPromoJSONData.get();
  // Returns before isLoadingAds is set, so an inactive manager tries again in a later update
  // instead of missing its load.
  if (!gameObject()->activeInHierarchy() || !bundle) return;
  isLoadingAds = true;
  adList.clear();
  adHash.clear();
  engine::JSONNode document = bundle->json;
  engine::JSONNode ads = document.isObject() ? document.get("ads") : engine::JSONNode();
  if (!ads) {
    if (debug) engine::Log::info("CrossPromo: no news");
  } else if (!ads.isArray()) {
    engine::Log::warning("CrossPromo: \"ads\" of the bundle is not a list; no ads");
    return;
  } else {
    for (size_t i = 0; i < ads.size(); ++i) {
      engine::JSONNode element = ads.at(i);
      auto ad = std::make_shared<CrossPromoAd>();
      ad->debug = debug;
      if (!ad->ParseFrom(element)) continue;
      // Tested once, at loading, with the country known by then; an advert blocked here is in
      // neither list.
      if (enableLocationChecking && !ad->ValidForLocale(cachedCountryCode, cachedCountryRegion)) {
        if (debug) engine::Log::info(cat("CrossPromo: geolocation blocked ad ", ad->describe()));
        continue;
      }
      if (debug) engine::Log::info(cat("CrossPromo: parsed ", ad->describe()));
      adList.push_back(ad);
    }
  }
  // Without a usable cache adList stays filled but adHash stays empty, so no placement is given an
  // advert.
  if (!WWWCache::hasInstance() || !WWWCache::i()->CacheAvailable()) return;
  engine::Ref<CrossPromotionManager> self(this);
  // A copy: a ready action running at once must not meet a list in change.
  std::vector<std::shared_ptr<CrossPromoAd>> toCache = adList;
  for (const std::shared_ptr<CrossPromoAd>& ad : toCache) {
    // Unsupported types are not downloaded, yet they stay in adList.
    if (!ad->IsSupportedOnThisPlatform()) continue;
    ad->Cache(*this, [self](std::shared_ptr<CrossPromoAd> ready) {
      if (CrossPromotionManager* m = self.get()) m->adReady(ready);
    }, ad);
  }
}

// The advert has to be in adHash before the event goes out, because the listening views answer it
// by calling GetAdForPlacement. An advert whose download failed arrives here too, and ShouldShow
// then holds it back as not cached.
void CrossPromotionManager::adReady(const std::shared_ptr<CrossPromoAd>& ad) {
  adHash[ad->placement].push_back(ad);
  if (debug) engine::Log::info(cat("Updated Ad '", ad->id, "'"));
  onPlacementReady.invoke(ad->placement);
}

// Makes one random pick among the supported adverts and asks that one alone, so null can be
// returned while another candidate would have been willing. A returned advert is not counted yet;
// whoever shows it calls MarkShown.
std::shared_ptr<CrossPromoAd> CrossPromotionManager::GetAdForPlacement(const std::string& placement) {
  if (adHash.empty()) {
    if (debug) engine::Log::info("No ads loaded");
    return nullptr;
  }
  auto it = adHash.find(placement);
  if (it == adHash.end()) {
    if (debug) engine::Log::warning(cat("No ads configured for placement: ", placement));
    return nullptr;
  }
  std::vector<std::shared_ptr<CrossPromoAd>> candidates;
  for (const auto& ad : it->second)
    if (ad->IsSupportedOnThisPlatform()) candidates.push_back(ad);
  if (candidates.empty()) return nullptr;
  std::shared_ptr<CrossPromoAd> picked = candidates[size_t(engine::Random::global().range(0, int(candidates.size())))];
  if (debug) engine::Log::info(cat("Picked random ad: ", picked->describe()));
  if (picked->ShouldShow()) return picked;
  if (debug) engine::Log::info(cat("Skip show of ", picked->id, " because should not show it at this time"));
  // Counting the refused pick brings its turn closer. With showInterval 3 the picks at counts 0
  // and 1 return null and raise the count to 2, and the next pick can be shown.
  picked->MarkShown();
  return nullptr;
}

// A message box is linked by its placement: for a parent with id "a1" it is "@a1". The box is only
// queued here, and if several qualify, the last one in adList replaces the others.
void CrossPromotionManager::CheckLinkedPlacements(const CrossPromoAd& parent) {
  const std::string linked = "@" + parent.id;
  for (const std::shared_ptr<CrossPromoAd>& ad : adList) {
    if (ad->placement != linked || ad->type != "messagebox" || !ad->ShouldShow()) continue;
    if (debug) engine::Log::info(cat("Show linked ad: ", ad->id));
    pendingMessageboxAd = ad;
  }
}

// The slot is emptied before the box is shown, so a queued advert opens once. A queued box goes
// first, and the universal placement is asked only when there is none.
void CrossPromotionManager::ShowPendingMessageboxAd() {
  std::shared_ptr<CrossPromoAd> pending = std::move(pendingMessageboxAd);
  pendingMessageboxAd.reset();
  if (pending) {
    ShowMessageboxAd(pending);
    return;
  }
  std::shared_ptr<CrossPromoAd> universal = GetAdForPlacement(UNIVERSAL_PLACEMENT);
  if (!universal) return;
  if (universal->type == "messagebox") ShowMessageboxAd(universal);
  else universal->MarkShown();
}

void CrossPromotionManager::ShowMessageboxAd(const std::shared_ptr<CrossPromoAd>& ad) {
  if (!ad || ad->type != "messagebox") return;
  messageboxAd = ad;
  // Works on a copy, so the title, picture and extra button of one advert do not pile up in the
  // configured box.
  MessageBoxView view = messageBox;
  view.setFinalTitle(ad->title);
  view.setFinalContent(ad->description);
  view.customButtons.push_back(ad->detail);
  // The advert's button comes after those already configured, and its position tells which result
  // means a click. With one configured button the list has 2 entries, the index is 1 and the click
  // arrives as CUSTOM2.
  const size_t index = view.customButtons.size() - 1;
  _clickResult = index == 0 ? MessageBox::Result::CUSTOM1
                 : index == 1 ? MessageBox::Result::CUSTOM2
                              : MessageBox::Result::CUSTOM3;
  const std::string path = ad->CachedURL();
  // With no cached file or no readable picture the image is cleared, so the box does not show the
  // configured one instead.
  if (auto sprite = path.empty() ? nullptr : SpriteTools::getSpriteFromAbsolutePath(path)) view.setImage(sprite);
  else view.clearImage();
  view.open();
  ad->MarkShown();
}

// OK and the advert's own button count as a click on it; other results close the box without
// effect.
void CrossPromotionManager::OnMessageBoxResult(MessageBox::Result result) {
  if (result != MessageBox::Result::OK && result != _clickResult) return;
  if (messageboxAd) ClickAd(messageboxAd);
}

void CrossPromotionManager::ClickAd(const std::shared_ptr<CrossPromoAd>& ad) {
  if (!ad) return;
  ad->MarkClicked();
  WebLink::openURL(WebLink::Mode::ExternalBrowser, ad->link, WebLink::Target::Page, "CrossPromoLinkOpened");
  // A click on a linked box also counts for its parent: placement "@a1" gives the id "a1". If the
  // parent has hideAfterClick, it is not shown again either.
  if (ad->placement.rfind("@", 0) == 0) {
    const std::string parentId = ad->placement.substr(1);
    for (const std::shared_ptr<CrossPromoAd>& parent : adList)
      if (parent->id == parentId) {
        parent->MarkClicked();
        break;
      }
  }
}
