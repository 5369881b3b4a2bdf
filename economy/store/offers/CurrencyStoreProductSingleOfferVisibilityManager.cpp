/*
 * Switches visibilityRoot on and off for a currency offer. awake() subscribes to the interstitial
 * and purchase events and hides the root; after that each enable either counts towards the
 * frequency or leaves the showing to interstitialShown(). Both ways end in show(), which takes the
 * root back when the offer has no package. Disabling the manager hides the root again.
 */
#include "economy/store/offers/CurrencyStoreProductSingleOfferVisibilityManager.h"

#include "economy/store/offers/CurrencyStoreProductSingleOffer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "services/InterstitialAds.h"

using namespace engine;

TW_REGISTER(CurrencyStoreProductSingleOfferVisibilityManager) {
  r.field("singleOffer", &CurrencyStoreProductSingleOfferVisibilityManager::singleOffer);
  r.field("visibilityRoot", &CurrencyStoreProductSingleOfferVisibilityManager::visibilityRoot);
  r.field("dynamicEnabled", &CurrencyStoreProductSingleOfferVisibilityManager::dynamicEnabled);
  r.field("dynamicShowFrequency", &CurrencyStoreProductSingleOfferVisibilityManager::dynamicShowFrequency);
  r.field("dynamicShowOnlyAfterInterstitial",
          &CurrencyStoreProductSingleOfferVisibilityManager::dynamicShowOnlyAfterInterstitial);
  r.field("hideAfterStartingPurchase", &CurrencyStoreProductSingleOfferVisibilityManager::hideAfterStartingPurchase);
  r.field("anyPurchaseDisablesCompletely",
          &CurrencyStoreProductSingleOfferVisibilityManager::anyPurchaseDisablesCompletely);
  r.field("showAlways", &CurrencyStoreProductSingleOfferVisibilityManager::showAlways);
  r.field("showCounter", &CurrencyStoreProductSingleOfferVisibilityManager::showCounter);
  r.method("hide", &CurrencyStoreProductSingleOfferVisibilityManager::hide);
  r.method("interstitialShown", &CurrencyStoreProductSingleOfferVisibilityManager::interstitialShown);
}

// A new manager shows by its frequency: the game may have no interstitial ads to wait for.
CurrencyStoreProductSingleOfferVisibilityManager::CurrencyStoreProductSingleOfferVisibilityManager() {
  dynamicShowOnlyAfterInterstitial.defaultValue = false;
}

void CurrencyStoreProductSingleOfferVisibilityManager::awake() {
  _interstitial = InterstitialAds::afterShown().addListener([this] { interstitialShown(); });
  // Read once here: a change of hideAfterStartingPurchase after awake() has no effect on the
  // subscription.
  if (hideAfterStartingPurchase)
    if (CurrencyStoreProductSingleOffer* offer = singleOffer.get())
      _purchaseStarted = offer->purchaseStartedEvent.addListener([this] { hide(); });
  // The early returns in onEnable() do not touch the root, so it has to be hidden before the first
  // enable.
  hide();
}

void CurrencyStoreProductSingleOfferVisibilityManager::onEnable() {
  if (!showAlways && !dynamicEnabled._value()) return;
  // While this switch is set, enables are not counted and showCounter stands still.
  if (dynamicShowOnlyAfterInterstitial._value()) return;
  const int frequency = dynamicShowFrequency._value();
  if (frequency > 0 || showAlways) {
    // With a frequency of 3 the counter goes from -1 to 0, 1, 2 and 0 again, so the first and the
    // fourth enable show the offer.
    if (frequency > 0) showCounter = (showCounter + 1) % frequency;
    else if (frequency == 0) showCounter = showCounter + 1;
    else showCounter = 0;
    if (showCounter == 0 || showAlways) show();
    return;
  }
  hide();
}

void CurrencyStoreProductSingleOfferVisibilityManager::onDisable() { hide(); }

// A destroyed manager waits for the end of the frame to be freed; it hears nothing meanwhile.
void CurrencyStoreProductSingleOfferVisibilityManager::onDestroy() {
  _interstitial.reset();
  _purchaseStarted.reset();
}

void CurrencyStoreProductSingleOfferVisibilityManager::hide() {
  if (GameObject* root = visibilityRoot.get()) root->setActive(false);
}

void CurrencyStoreProductSingleOfferVisibilityManager::interstitialShown() {
  Log::info("Interstitial Shown!");
  // The switch is read at each ad, not when subscribing, so a changed stored value counts from the
  // next ad on.
  if (dynamicShowOnlyAfterInterstitial._value()) show();
}

// The root shows the offer's package; without one (an id the store does not sell) it stays
// hidden rather than show an empty offer.
void CurrencyStoreProductSingleOfferVisibilityManager::show() {
  GameObject* root = visibilityRoot.get();
  if (!root) return;
  // Activated before the package is asked for: an offer placed under the root may awake only now,
  // and its awake() does the first lookup.
  root->setActive(true);
  CurrencyStoreProductSingleOffer* offer = singleOffer.get();
  // With no offer assigned there is nothing to check, and the root stays visible.
  if (offer && !offer->product()) root->setActive(false);
}
