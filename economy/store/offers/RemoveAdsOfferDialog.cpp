#include "economy/store/offers/RemoveAdsOfferDialog.h"

#include <cmath>
#include <type_traits>

#include "economy/store/offers/CashProductSingleOffer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/PurchasePresenter.h"
#include "services/Analytics.h"
#include "services/InterstitialAds.h"
#include "ui/ModalDialogs.h"

using namespace engine;

TW_REGISTER(RemoveAdsOfferDialog) {
  r.field("viewLimit", &RemoveAdsOfferDialog::viewLimit);
  r.field("cashProductOffer", &RemoveAdsOfferDialog::cashProductOffer);
  r.field("enabledDynamic", &RemoveAdsOfferDialog::enabledDynamic);
  r.field("firstTimeLimitDynamic", &RemoveAdsOfferDialog::firstTimeLimitDynamic);
  r.field("againTimeLimitDynamic", &RemoveAdsOfferDialog::againTimeLimitDynamic);
  r.field("maxRepeatsDynamic", &RemoveAdsOfferDialog::maxRepeatsDynamic);
  r.field("onAdsRemoved", &RemoveAdsOfferDialog::onAdsRemoved);
  r.method("showIfNeeded", &RemoveAdsOfferDialog::showIfNeeded);
  r.method("hide", &RemoveAdsOfferDialog::hide);
  r.method("completedPurchase", &RemoveAdsOfferDialog::completedPurchase);
}

// Every rule but the view limit: these may be asked as often as needed.
bool RemoveAdsOfferDialog::offerAllowed() const {
  if (!enabled()) return false;
  if (enabledDynamic._targetBundle() && !enabledDynamic.getBool(true)) return false;
  const CashProductSingleOffer* offer = cashProductOffer.get();
  if (!offer || offer->isPurchased()) return false;
  const InterstitialViewInfo* view = InterstitialAds::lastView();
  return !view || view->allowsNoAdsOffer;
}

namespace {

// A tuned pacing number within [lo, hi]; otherwise (logged) the current one stays.
template <class N>
N tunedWithin(const PrefsId& id, N current, N lo, N hi, const char* what) {
  if (!id._targetBundle() || !id.hasValue()) return current;
  double v = std::is_integral_v<N> ? double(id.getInt(int32_t(current))) : double(id.getFloat(float(current)));
  if (std::isfinite(v) && v >= double(lo) && v <= double(hi)) return N(v);
  Log::warning(cat("RemoveAdsOfferDialog: the tuned ", what, " ", v, " is outside ", lo, "..", hi, "; kept ", current));
  return current;
}

}  // namespace

void RemoveAdsOfferDialog::applyDynamicLimits() {
  // Runs, counted by the view limit; a day of play is far below the caps.
  viewLimit.firstTimeLimit = tunedWithin(firstTimeLimitDynamic, viewLimit.firstTimeLimit, 0.0f, 1000.0f, "first run");
  viewLimit.againLimit = tunedWithin(againTimeLimitDynamic, viewLimit.againLimit, 0.0f, 1000.0f, "runs between views");
  viewLimit.maxRepeats = tunedWithin(maxRepeatsDynamic, viewLimit.maxRepeats, int32_t(-1), int32_t(1000), "view count");
}

bool RemoveAdsOfferDialog::showIfNeeded() {
  if (!offerAllowed()) return false;
  if (!cashProductOffer->enabled()) {
    Log::warning("RemoveAdsOfferDialog: the offer is switched off; the dialog would sell nothing");
    return false;
  }
  // Open already, or a purchase being asked: not a second question, and no use counted.
  if (gameObject()->activeSelf()) return false;
  if (PurchasePresenter* sheet = PurchasePresenter::installed(); sheet && sheet->isPresenting()) return false;
  applyDynamicLimits();
  if (viewLimit.isLimited(true)) return false;
  Ref<RemoveAdsOfferDialog> self(this);
  ModalDialogs::waitForTurn(gameObject(), [self] {
    if (RemoveAdsOfferDialog* d = self.get()) d->open();
  });
  return true;
}

// At its turn: bought meanwhile (the store's tile behind another dialog), it stays closed.
void RemoveAdsOfferDialog::open() {
  if (!offerAllowed()) return;
  gameObject()->setActive(true);
  if (Analytics::hasInstance()) Analytics::i()->customEvent("RemoveAdsOfferDialogShow");
}

void RemoveAdsOfferDialog::hide() {
  ModalDialogs::withdraw(gameObject());
  gameObject()->setActive(false);
}

void RemoveAdsOfferDialog::completedPurchase() {
  onAdsRemoved.invoke();
  hide();
}
