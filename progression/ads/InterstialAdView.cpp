/*
 * Takes a loaded interstitial from the wish to show it to the screen and back. view checks that a
 * show is possible and calls ViewNow, at once or from the next update; ViewNow hands over to the
 * ad-free offer if there is one, and otherwise goes through showInfo or straight to viewAdd.
 * viewAdd may stop time and asks the manager to show, and adReady undoes that and marks the
 * request. The _awaiting flag spans viewAdd to adReady and keeps a second show from starting in
 * between.
 */
#include "progression/ads/InterstialAdView.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "progression/ads/InterstialAdRequest.h"
#include "progression/ads/TemporaryAdDisabler.h"

using namespace engine;

TW_REGISTER(InterstialAdView) {
  r.field("request", &InterstialAdView::request);
  r.field("lastLoaded", &InterstialAdView::lastLoaded);
  r.field("viewOnEnable", &InterstialAdView::viewOnEnable);
  r.field("showInfoBeforeView", &InterstialAdView::showInfoBeforeView);
  r.field("showInfoBeforeViewDynamic", &InterstialAdView::showInfoBeforeViewDynamic);
  r.field("infoRoot", &InterstialAdView::infoRoot);
  r.field("infoText", &InterstialAdView::infoText);
  r.field("infoTextContent", &InterstialAdView::infoTextContent);
  r.field("infoDuration", &InterstialAdView::infoDuration);
  r.field("versionMask", &InterstialAdView::versionMask);
  r.field("canShowNoAdsOffer", &InterstialAdView::canShowNoAdsOffer);
  r.field("yieldOneFrameBeforeShow", &InterstialAdView::yieldOneFrameBeforeShow);
  r.field("stopTime", &InterstialAdView::stopTime);
  r.method("view", &InterstialAdView::view);
  r.method("ViewNow", &InterstialAdView::ViewNow);
  r.method("showInfo", &InterstialAdView::showInfo);
  r.method("viewAdd", &InterstialAdView::viewAdd);
  r.method("hideInfo", &InterstialAdView::hideInfo);
  r.method("showAfterQueuedWithDialog", &InterstialAdView::showAfterQueuedWithDialog);
}

Ref<InterstialAdView> InterstialAdView::lastAdView;

void InterstialAdView::onEnable() {
  if (viewOnEnable && versionMask.isActive()) view();
}

void InterstialAdView::update() {
  if (!_viewNextFrame) return;
  // Cleared before the call, so one view leads to one delayed ViewNow.
  _viewNextFrame = false;
  ViewNow();
}

std::string InterstialAdView::placement() const {
  InterstialAdRequest* r = request.get();
  return r ? r->placementId : std::string();
}

void InterstialAdView::view() {
  if (!versionMask.isActive()) return;
  InterstialAdRequest* r = request.get();
  if (!r) {
    Log::warning("Note: You must have request set for each InterstialView!! (This view will not work)");
    return;
  }
  InterstialAdManager* manager = InterstialAdManager::i();
  if (!manager) return;
  // One ad at a time from a view: a second call while the first is on screen does nothing.
  if (_awaiting) return;
  const bool verbose = manager->verbose;
  if (!manager->isInterstialLoaded(r->placementId)) {
    if (verbose) Log::info("InterstialAdView: No need to show, no Interstial requested for id " + r->placementId);
    return;
  }
  if (!manager->canShowInterstials()) {
    if (verbose)
      Log::info("InterstialAdView: Interstial viewing is locked, waiting for next possible view time for loaded ad " +
                r->placementId);
    return;
  }
  // The bound value is written into showInfoBeforeView itself, because showInfo, viewAdd and
  // adReady later in the same show read that field.
  if (showInfoBeforeViewDynamic._targetBundle()) showInfoBeforeView = showInfoBeforeViewDynamic.getBool(showInfoBeforeView);
  if (yieldOneFrameBeforeShow)
    _viewNextFrame = true;
  else
    ViewNow();
}

void InterstialAdView::ViewNow() {
  InterstialAdManager* manager = InterstialAdManager::i();
  if (!manager || !request) return;
  // Checked again although view has done so: a frame may have passed since, and ViewNow can also
  // be called on its own.
  if (!manager->isInterstialLoaded(placement())) {
    if (manager->verbose) Log::info("InterstialAdView: No Interstial loaded for id " + placement());
    return;
  }
  // From here the disabler decides. It drops the ad during ad-free time, opens its offer, or comes
  // back through showAfterQueuedWithDialog, so nothing more may be shown here.
  if (TemporaryAdDisabler* disabler = TemporaryAdDisabler::i(); disabler && canShowNoAdsOffer) {
    disabler->showDialogIfNeeded(this);
    return;
  }
  if (showInfoBeforeView && infoRoot)
    showInfo();
  else
    viewAdd();
}

void InterstialAdView::showInfo() {
  if (Text* t = infoText.get(); t && infoTextContent._targetBundle()) t->setText(infoTextContent._value());
  if (GameObject* root = infoRoot.get()) root->setActive(true);
  // A negative, infinite or NaN duration becomes 1 second, while 0 is kept and adds no wait of its
  // own.
  const float seconds = std::isfinite(infoDuration) && infoDuration >= 0 ? infoDuration : 1.0f;
  invoke("viewAdd", seconds);
}

void InterstialAdView::showAfterQueuedWithDialog() {
  // The offer was the information: no overlay after it.
  const bool info = showInfoBeforeView;
  // Switched off just for the call, so viewAdd schedules no hideInfo for an overlay that was not
  // opened. The configured value is put back for later views.
  showInfoBeforeView = false;
  viewAdd();
  showInfoBeforeView = info;
}

// The _awaiting test must come before the time scale is saved: a second pass while time is stopped
// would store 0 as the old scale, and adReady would then leave the game standing still.
void InterstialAdView::viewAdd() {
  InterstialAdManager* manager = InterstialAdManager::i();
  if (!manager || _awaiting) return;
  if (stopTime) {
    oldTimeScale = Time::timeScale();
    Time::setTimeScale(0);
    _timeStopped = true;
  }
  _awaiting = true;
  lastAdView = Ref<InterstialAdView>(this);
  // The answer may come long after this call, so it reaches the view through a Ref and does
  // nothing when that gives null.
  Ref<InterstialAdView> self(this);
  auto answer = [self](InterstialAdManager::ViewResult result) {
    if (InterstialAdView* v = self.get()) v->adReady(result);
  };
  // The manager may answer at once (nothing loaded any more): the view is already waiting.
  if (lastLoaded || placement().empty())
    manager->showLastLoadedInterstial(answer);
  else
    manager->showInterstial(placement(), answer);
  // Takes the overlay away after 5 if the ad is still up by then. If the manager has already
  // answered, adReady has hidden it and no timer is needed.
  if (showInfoBeforeView && _awaiting) invoke("hideInfo", 5);
  if (manager->verbose) Log::info("InterstialAdView: Interstial Opened " + placement());
}

void InterstialAdView::hideInfo() {
  if (GameObject* root = infoRoot.get()) root->setActive(false);
}

void InterstialAdView::adReady(InterstialAdManager::ViewResult result) {
  _awaiting = false;
  // Tests _timeStopped and not stopTime, so a change of the setting while the ad is up cannot
  // leave time stopped or restore a scale that was not saved.
  if (_timeStopped) {
    Log::info("Restore timescale from " + std::to_string(Time::timeScale()) + " to " + std::to_string(oldTimeScale));
    Time::setTimeScale(std::isfinite(oldTimeScale) && oldTimeScale >= 0 ? oldTimeScale : 1.0f);
    _timeStopped = false;
  }
  if (showInfoBeforeView && infoRoot) {
    // The pending hide is cancelled first; left running, it could close the overlay of a following
    // view too early.
    cancelInvoke("hideInfo");
    hideInfo();
  }
  if (InterstialAdRequest* r = request.get()) r->markShownInterstial();
  InterstialAdManager* manager = InterstialAdManager::i();
  if (manager && manager->verbose)
    Log::info(std::string("InterstialAdView: Interstial Viewed ") + placement() + " " +
              InterstialAdManager::resultName(result));
}
