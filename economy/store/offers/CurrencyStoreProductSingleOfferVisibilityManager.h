#pragma once
// When a currency offer shows: its root is shown at every F-th enable (F, the show frequency, a
// stored value that remote settings may replace), always with showAlways, never while the
// stored switch is off; or, with the stored "only after an interstitial" set, only after an
// interstitial ad. A started purchase hides it. An offer whose package is not found never shows.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Behaviour.h"
#include "framework/data/PrefsValue.h"

class CurrencyStoreProductSingleOffer;
namespace engine {
class GameObject;
}

class CurrencyStoreProductSingleOfferVisibilityManager : public engine::Behaviour {
  TW_CLASS(CurrencyStoreProductSingleOfferVisibilityManager, engine::Behaviour)
public:
  // The offer whose showing is decided here.
  engine::Ref<CurrencyStoreProductSingleOffer> singleOffer;
  // Shown and hidden.
  engine::Ref<engine::GameObject> visibilityRoot;
  // Stored switch: the offer may show at all.
  PrefsValueBool dynamicEnabled;
  // Stored frequency: shown at every F-th enable; 0 or less never (without showAlways).
  PrefsValueInt dynamicShowFrequency;
  // Stored switch: shown only after an interstitial ad (default false).
  PrefsValueBool dynamicShowOnlyAfterInterstitial;
  // A purchase started from the offer hides it.
  bool hideAfterStartingPurchase = true;
  // Kept for the scene; no rule reads it.
  bool anyPurchaseDisablesCompletely = true;
  // Shown at every enable, whatever the stored values say.
  bool showAlways = false;
  // Enables counted towards the frequency; -1 before the first.
  int showCounter = -1;

  CurrencyStoreProductSingleOfferVisibilityManager();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Hides the root.
  void hide();
  // After an interstitial ad.
  void interstitialShown();

private:
  void show();
  engine::Subscription _purchaseStarted;
  engine::Subscription _interstitial;
};
