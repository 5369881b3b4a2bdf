#pragma once
// The dialog that offers the ad removal on its own (the stand-alone offer's price, Buy, close).
// It is asked to show after runs and shows only while every rule allows: the stored switch is
// on, the offer is not bought (its mark is the ad-removal switch the store's tile sets too), the
// last interstitial ad, if any, allows it, and, asked last so that only a real showing counts,
// the view limiter allows it. One dialog at a time: behind another it waits its turn, and it
// never opens under the purchase sheet.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsId.h"

class CashProductSingleOffer;

class RemoveAdsOfferDialog : public engine::Behaviour {
  TW_CLASS(RemoveAdsOfferDialog, engine::Behaviour)
public:
  // When the dialog may show; a showing counts as a use.
  GameplayStatLimitter viewLimit;
  // The offer shown and bought.
  engine::Ref<CashProductSingleOffer> cashProductOffer;
  // Stored switch: the dialog may show at all (default true).
  PrefsId enabledDynamic;
  // Stored values that, when present, replace the view limiter's first limit, again limit and
  // repeat maximum (remote settings tune them).
  PrefsId firstTimeLimitDynamic;
  PrefsId againTimeLimitDynamic;
  PrefsId maxRepeatsDynamic;
  // Raised when the offer was bought from the dialog.
  engine::Event<> onAdsRemoved;

  // Bound to the end of a run: shows the dialog when the rules allow; true when it shows (or
  // waits for its turn behind another dialog).
  bool showIfNeeded();
  // Bound to the close button and the back key.
  void hide();
  // Bound to the offer's completion: the ads are gone, and so is the dialog.
  void completedPurchase();

private:
  bool offerAllowed() const;
  void applyDynamicLimits();
  void open();
};
