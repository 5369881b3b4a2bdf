/*
 * Sells a period without interstitials and decides, before an ad, whether to offer it.
 * showDialogIfNeeded receives the view that wants to show: it drops the ad while a period runs,
 * opens the offer when one is due, or lets the ad through at once. The waiting view sits in
 * queuedView until viewQueuedAdd takes it out. start must have run first, since it writes the
 * effective period into the timer template and picks up a countdown kept from before.
 */
#include "progression/ads/TemporaryAdDisabler.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/Version.h"
#include "framework/time/Timers.h"
#include "progression/ads/InterstialAdView.h"
#include "ui/ModalDialogs.h"

using namespace engine;

TW_REGISTER(TemporaryAdDisabler) {
  r.field("prefsId", &TemporaryAdDisabler::prefsId);
  r.field("disableTimerTemplate", &TemporaryAdDisabler::disableTimerTemplate);
  r.field("disablePrice", &TemporaryAdDisabler::disablePrice);
  r.field("disableSuccessInfo", &TemporaryAdDisabler::disableSuccessInfo);
  r.field("dialog", &TemporaryAdDisabler::dialog);
  r.field("showDialogInterval", &TemporaryAdDisabler::showDialogInterval);
  r.field("debug", &TemporaryAdDisabler::debug);
  r.field("showCount", &TemporaryAdDisabler::showCount).notScene();
  r.method("purchaseDisableTime", &TemporaryAdDisabler::purchaseDisableTime);
  r.method("viewQueuedAdd", &TemporaryAdDisabler::viewQueuedAdd);
}

// The version's debug mode comes first with 600 seconds, then the debug flag with 30, and only
// then the template's own duration. An unusable duration gives 0, which purchaseDisableTime and
// showDialogIfNeeded read as nothing to sell.
float TemporaryAdDisabler::periodSeconds() const {
  if (Version* v = Version::i(); v && v->_mode() == Version::Mode::DEBUG) return DEBUG_BUILD_SECONDS;
  if (debug) return DEBUG_SECONDS;
  const float d = disableTimerTemplate._duration();
  if (!std::isfinite(d) || d <= 0) {
    Log::warning("TemporaryAdDisabler: the ad-free period of " + std::to_string(d) + " seconds is no period; none is sold");
    return 0;
  }
  return d;
}

void TemporaryAdDisabler::start() {
  disableTimerTemplate._duration(periodSeconds());
  Timers* timers = Timers::i();
  if (!timers || !prefsId._targetBundle()) {
    Log::warning("TemporaryAdDisabler: no timers or no stored object; the ad-free time is not kept");
    return;
  }
  Ref<TemporaryAdDisabler> self(this);
  // Looks up the stored countdown under the same key that a purchase uses. If there is none,
  // disableTimer stays null and isDisabled answers false.
  disableTimer = timers->getWithTemplate(&disableTimerTemplate, prefsId, TemporaryAdDisableTimerIdKey,
                                         [self](Timer::Result r, Timer* t, int n) {
                                           if (TemporaryAdDisabler* d = self.get()) d->disableEnded(r, t, n);
                                         });
  Log::info(std::string("timer ") + (disableTimer ? std::to_string(disableTimer->_secsLeft()) + " s left" : "none"));
}

bool TemporaryAdDisabler::isDisabled() const {
  const Timer* t = disableTimer.get();
  return t && t->_started() && t->_secsLeft() > 0;
}

// Everything that could stop the period from being kept is checked before the price is taken, so
// the player does not pay for a timer that cannot be added. A price of 0 is accepted.
bool TemporaryAdDisabler::purchaseDisableTime() {
  if (isDisabled()) return false;
  Timers* timers = Timers::i();
  if (!timers || !prefsId._targetBundle() || disableTimerTemplate._duration() <= 0) {
    Log::warning("TemporaryAdDisabler: ad-free time cannot be kept here; nothing is sold");
    return false;
  }
  CommodityValue& price = disablePrice._value();
  if (!std::isfinite(price._amount()) || price._amount() < 0) {
    Log::warning("TemporaryAdDisabler: the price " + std::to_string(price._amount()) + " is no price; nothing is sold");
    return false;
  }
  if (!price.decFromTarget(true, "temporaryaddisable")) return false;
  Ref<TemporaryAdDisabler> self(this);
  disableTimer = timers->addWithTemplate(&disableTimerTemplate, prefsId, TemporaryAdDisableTimerIdKey,
                                         [self](Timer::Result r, Timer* t, int n) {
                                           if (TemporaryAdDisabler* d = self.get()) d->disableEnded(r, t, n);
                                         });
  // Marks the stored object as changed now that a new timer hangs on it.
  prefsId.setAsChanged();
  // Told at once, not after the boxes the run's end queued before the offer.
  disableSuccessInfo.openFirst();
  return true;
}

void TemporaryAdDisabler::showDialogIfNeeded(InterstialAdView* view) {
  // Ad-free time: the interstitial is skipped, and nothing is asked.
  if (isDisabled()) return;
  queuedView = Ref<InterstialAdView>(view);
  const int n = showDialogInterval._value();
  const int c = showCount;
  // With an interval of 3 the offer is due at counts 0, 3 and 6; with 0 just at count 0; with -1
  // each time. The n != 0 test also guards the remainder against division by zero.
  const bool due = debug || n == -1 || (n == 0 && c == 0) || (n != 0 && n != -1 && c % n == 0);
  // Counted whether or not the offer is due, or an interval above 1 would stay stuck at the same
  // count. Ads skipped during ad-free time return earlier and do not count.
  ++showCount;
  GameObject* offer = dialog.get();
  // Without a dialog or a sellable period the ad goes ahead instead of waiting for an answer
  // nobody can give.
  if (!due || !offer || disableTimerTemplate._duration() <= 0) {
    viewQueuedAdd();
    return;
  }
  // After whatever dialog is open now, as every dialog.
  Ref<GameObject> shown(offer);
  ModalDialogs::waitForTurn(offer, [shown] {
    if (GameObject* g = shown.get()) g->setActive(true);
  });
}

void TemporaryAdDisabler::viewQueuedAdd() {
  InterstialAdView* view = queuedView.get();
  // Emptied before the view is shown, so a second answer to the same offer finds nothing and
  // cannot show the ad twice.
  queuedView = {};
  if (view) view->showAfterQueuedWithDialog();
}
