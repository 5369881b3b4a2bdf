/*
 * Pays a price in ad views: dec takes it from the held amount when that suffices, and otherwise
 * keeps the caller's retry, sets nextTargetViewAmount and starts an ad. The manager's answer
 * returns through videoViewed or interstialViewed. A finished view adds 1, then either leads to
 * another view, normally through the progress box, or, at the target, runs the retries, which are
 * to call dec again. A failed view or a declined box drops retries and target. _inView is true
 * from startView until the answer, and dec starts no new collection meanwhile.
 */
#include "progression/currency/AdCurrency.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"

using namespace engine;

TW_REGISTER(AdCurrency) {
  r.field("adType", &AdCurrency::adType);
  r.field("viewCountMessage", &AdCurrency::viewCountMessage);
  r.field("videoPlacementIdTemplate", &AdCurrency::videoPlacementIdTemplate);
  r.field("interstialPlacementIdTemplate", &AdCurrency::interstialPlacementIdTemplate);
  r.field("defaultPlacementId", &AdCurrency::defaultPlacementId);
  r.field("lastPlacementId", &AdCurrency::lastPlacementId).notScene();
  r.field("nextTargetViewAmount", &AdCurrency::nextTargetViewAmount).notScene();
  r.method("viewCountMessageClosed", &AdCurrency::viewCountMessageClosed);
}

// With 2 views held, a price of 5 reads "2/" followed by the plain price text, and a price of 2
// reads "free".
std::string AdCurrency::getAmountString(float price, bool includeUnit) {
  const std::string normal = Currency::getAmountString(price, includeUnit);
  if (!(amount > 0)) return normal;
  if (price <= amount) return "free";
  return cat(int64_t(std::floor(amount)), "/", normal);
}

bool AdCurrency::dec(float price, bool triggerDialogs, const std::string& placement, Action callAfterPurchase) {
  // NaN and infinity must stop here, because converting them to the int target below is undefined.
  if (!std::isfinite(price)) {
    Log::error(cat("AdCurrency: ", _id(), " was asked for ", price, " views; nothing is paid"));
    return false;
  }
  // Held views pay like any currency; short of them there is no store to offer, only views.
  if (canBeDec(price, false)) return Currency::dec(price, triggerDialogs, placement, {});
  if (_inView) {
    // A second tap while the first view plays: that view's collection goes on alone.
    Log::info(cat("AdCurrency: ", _id(), " is collecting views already; the second request is refused"));
    return false;
  }
  // The subscription is kept because dropping it takes the retry off the notification;
  // endCollection relies on that.
  if (callAfterPurchase) _afterPurchase.push_back(callAfterPurchaseNotification.addListener(std::move(callAfterPurchase)));
  nextTargetViewAmount = int(price);
  startToViewAd(placement);
  // False means that nothing is paid yet, not that the collection failed; payment comes with the
  // retry.
  return false;
}

// The target is a total to hold, not a number of extra views: with 2 held and a target of 5, three
// more must finish.
void AdCurrency::startViewsToReach(int targetAmount, const std::string& placement) {
  nextTargetViewAmount = targetAmount;
  startToViewAd(placement);
}

std::string AdCurrency::placementIdFor(const std::string& placement) const {
  if (placement.empty()) return defaultPlacementId;
  const std::string& pattern = adType == AdType::VIDEO ? videoPlacementIdTemplate : interstialPlacementIdTemplate;
  return StringTemplate::fill(pattern, "id", placement);
}

void AdCurrency::prepareView(const std::string& placement, std::function<void(bool)> answer) {
  // Interstitials are asked for when paid (requestAndShow waits for one).
  if (amount >= 1 || adType != AdType::VIDEO) {
    answer(true);
    return;
  }
  VideoAdManager* video = VideoAdManager::i();
  if (!video) {
    answer(false);
    return;
  }
  video->requestVideo(placementIdFor(placement), [answer = std::move(answer)](VideoAdManager::RequestResult r) {
    answer(r == VideoAdManager::RequestResult::AVAILABLE);
  });
}

void AdCurrency::startToViewAd(const std::string& placement) { startView(placementIdFor(placement)); }

// Takes an id already mapped by placementIdFor, so that later views can reuse lastPlacementId.
// Mapping twice would turn "shop" into "placement_placement_shop" under the default template.
void AdCurrency::startView(const std::string& id) {
  lastPlacementId = id;
  // Set before the manager is called: an answer given inside that call clears the flag, and
  // setting it afterwards would leave it stuck at true.
  _inView = true;
  Ref<AdCurrency> self(this);
  if (adType == AdType::VIDEO) {
    if (VideoAdManager* video = VideoAdManager::i()) {
      video->viewVideoAd(id, [self](VideoAdManager::ViewResult r) {
        if (AdCurrency* c = self.get()) c->videoViewed(r);
      });
      return;
    }
    Log::error(cat("AdCurrency: ", _id(), ": no VideoAdManager in the scene; no view can be collected"));
    videoViewed(VideoAdManager::ViewResult::FAILED);
    return;
  }
  if (InterstialAdManager* interstitials = InterstialAdManager::i()) {
    interstitials->requestAndShow(id, true, [self](InterstialAdManager::ViewResult r) {
      if (AdCurrency* c = self.get()) c->interstialViewed(r);
    });
    return;
  }
  Log::error(cat("AdCurrency: ", _id(), ": no InterstialAdManager in the scene; no view can be collected"));
  interstialViewed(InterstialAdManager::ViewResult::FAILED);
}

void AdCurrency::videoViewed(VideoAdManager::ViewResult result) {
  _inView = false;
  if (result == VideoAdManager::ViewResult::FINISHED) viewFinished();
  else endCollection(true);
}

void AdCurrency::interstialViewed(InterstialAdManager::ViewResult result) {
  _inView = false;
  if (result == InterstialAdManager::ViewResult::FINISHED) viewFinished();
  else endCollection(true);
}

// With a target of 3 and nothing held, the first two views lead to showViewCountMessage and the
// third runs the retries.
void AdCurrency::viewFinished() {
  add(1, false, false);
  if (amount < nextTargetViewAmount) {
    showViewCountMessage();
    return;
  }
  // Taken out first: the retries run once, and one that fails again adds itself anew.
  std::vector<Subscription> ran;
  ran.swap(_afterPurchase);
  // Reset before the retries run: one that starts a new collection sets its own target, which a
  // later reset would wipe.
  nextTargetViewAmount = 0;
  callAfterPurchaseNotification.invoke();
}

void AdCurrency::endCollection(bool raiseEnd) {
  _afterPurchase.clear();
  nextTargetViewAmount = 0;
  if (raiseEnd) endGetMoreQuestionNotification.invoke();
}

void AdCurrency::showViewCountMessage() {
  if (viewCountMessage.title.empty() && viewCountMessage.content.empty()) {
    // Nothing to ask with: the next view follows at once.
    startView(lastPlacementId);
    return;
  }
  Ref<AdCurrency> self(this);
  viewCountMessage.setCallback([self](MessageBox::Result r) {
    if (AdCurrency* c = self.get()) c->viewCountMessageClosed(r);
  });
  const int held = int(std::floor(amount));
  viewCountMessage.fillTemplates("currentViews", cat(held), "targetViews", cat(nextTargetViewAmount), "viewsLeft",
                                 cat(nextTargetViewAmount - held));
  viewCountMessage.open();
}

void AdCurrency::viewCountMessageClosed(MessageBox::Result result) {
  if (result == MessageBox::Result::OK || result == MessageBox::Result::CUSTOM1) {
    startView(lastPlacementId);
    return;
  }
  // Declined: the caller's dialog hears that the question ended, so that it goes on.
  endCollection(true);
}
