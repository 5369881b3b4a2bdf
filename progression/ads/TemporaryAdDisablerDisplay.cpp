/*
 * Shows the state of the ad-free offer and passes the player's answer to the disabler.
 * updateVisuals runs on enable and switches between the running and the not running look; buying
 * drops the waiting interstitial, while choosing the ads releases it. Both answers then close the
 * offer if hideAfterAction is set.
 */
#include "progression/ads/TemporaryAdDisablerDisplay.h"

#include "engine/reflect/Registry.h"
#include "progression/ads/TemporaryAdDisabler.h"
#include "ui/ModalDialogs.h"

using namespace engine;

TW_REGISTER(TemporaryAdDisablerDisplay) {
  r.field("disablePriceDisplay", &TemporaryAdDisablerDisplay::disablePriceDisplay);
  r.field("disableTimerDisplay", &TemporaryAdDisablerDisplay::disableTimerDisplay);
  r.field("activeRoot", &TemporaryAdDisablerDisplay::activeRoot);
  r.field("deactivedRoot", &TemporaryAdDisablerDisplay::deactivedRoot);
  r.field("hideAfterAction", &TemporaryAdDisablerDisplay::hideAfterAction);
  r.method("updateVisuals", &TemporaryAdDisablerDisplay::updateVisuals);
  r.method("userWantsToPurchaseDisableTime", &TemporaryAdDisablerDisplay::userWantsToPurchaseDisableTime);
  r.method("userWantsToViewAds", &TemporaryAdDisablerDisplay::userWantsToViewAds);
}

void TemporaryAdDisablerDisplay::onEnable() { updateVisuals(); }

void TemporaryAdDisablerDisplay::updateVisuals() {
  TemporaryAdDisabler* disabler = TemporaryAdDisabler::i();
  // False when there is no disabler, so the object shows its not running side, and the timer line
  // below can use disabler without another null test.
  const bool running = disabler && disabler->isDisabled();
  if (GameObject* g = activeRoot.get()) g->setActive(running);
  if (GameObject* g = deactivedRoot.get()) g->setActive(!running);
  if (CommodityValueDisplay* d = disablePriceDisplay.get(); d && disabler) d->setTo(&disabler->disablePrice._value());
  if (TimerDisplay* d = disableTimerDisplay.get()) {
    d->gameObject()->setActive(running);
    if (running) d->setTo(disabler->disableTimer);
  }
}

void TemporaryAdDisablerDisplay::userWantsToPurchaseDisableTime() {
  TemporaryAdDisabler* disabler = TemporaryAdDisabler::i();
  if (!disabler) return;
  // The not-enough question belongs over the offer, not after it.
  bool bought = false;
  {
    // The inner block limits how long this object counts as the asker: dialogs opened during the
    // purchase attempt belong to it, later ones do not.
    ModalDialogs::AskedBy asked(gameObject());
    bought = disabler->purchaseDisableTime();
  }
  // After a refused purchase the offer stays open with the ad still queued, so the player can try
  // again or choose the ad.
  if (!bought) return;
  // Bought: the queued interstitial is not shown (its view waits for nothing).
  disabler->queuedView = {};
  if (hideAfterAction)
    gameObject()->setActive(false);
  else
    invoke("updateVisuals", 0.25f);
}

void TemporaryAdDisablerDisplay::userWantsToViewAds() {
  if (TemporaryAdDisabler* disabler = TemporaryAdDisabler::i()) disabler->viewQueuedAdd();
  if (hideAfterAction) gameObject()->setActive(false);
}
