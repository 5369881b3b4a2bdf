/*
 * A currency that refills by a timer and can be spent freely while a second timer runs. On start,
 * accepted tuned values replace the scene's, then both timers are looked up under the same prefsId
 * with different keys. Completions of the recharge timer add energy, while the infinite timer is
 * simply asked whether it is running each time energy is spent. The same recharge figures give the
 * delay of the energy-full notice, which the notification delivery requests through a registered
 * provider.
 */
#include "progression/energy/Energy.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"
#include "framework/data/JSONTransfer.h"
#include "framework/time/Timers.h"
#include "services/NotificationDelivery.h"
#include "ui/marks/MarkAnimator.h"

using namespace engine;

TW_REGISTER(Energy) {
  r.field("dynamicMaxAmount", &Energy::dynamicMaxAmount);
  r.field("rechargeTimerTemplate", &Energy::rechargeTimerTemplate);
  r.field("dynamicRechargeTime", &Energy::dynamicRechargeTime);
  r.field("rechargeAmount", &Energy::rechargeAmount);
  r.field("infiniteTimerTemplate", &Energy::infiniteTimerTemplate);
  r.field("sendEnergyFullNotification", &Energy::sendEnergyFullNotification);
  r.field("energyFullNotification", &Energy::energyFullNotification);
  r.field("debugTimers", &Energy::debugTimers);
  r.method("useOne", &Energy::useOne);
  r.method("installExternalNotifications", &Energy::installExternalNotifications);
}

// May return null, which callers must check before any timer work.
Timers* Energy::timers() const {
  Timers* t = Timers::i();
  if (!t) Log::warning(cat("Energy: ", _id(), " found no Timers; it does not recharge"));
  return t;
}

namespace {

// A remotely tuned number within [lo, hi]; none (logged) when unset or outside.
std::optional<float> tuned(const PrefsValueFloat& value, float lo, float hi, const char* what) {
  // An unset value is normal and gives none without a warning.
  if (!value.hasValue()) return std::nullopt;
  float v = value._value();
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  engine::Log::warning(engine::cat("Energy: the tuned ", what, " ", v, " is outside ", lo, "..", hi, "; the scene's stays"));
  return std::nullopt;
}

}  // namespace

// Rounded after the range check, so 5.4 becomes 5; the lower bound of 1 keeps the result from
// rounding to zero.
std::optional<float> Energy::tunedMaxAmount() const {
  std::optional<float> max = tuned(dynamicMaxAmount, 1, maxTunedAmount, "maximum");
  if (max) *max = std::round(*max);
  return max;
}

std::optional<float> Energy::tunedRechargeTime() const {
  return tuned(dynamicRechargeTime, minTunedRechargeSeconds, maxTunedRechargeSeconds, "recharge time");
}

void Energy::start() {
  Currency::start();
  // The delivery asks us for the energy-full notice each time the app leaves the foreground.
  if (NotificationDelivery::hasInstance()) {
    Ref<Energy> self(this);
    _notificationProvider = NotificationDelivery::i()->addExternalDeliveryProvider([self] {
      if (Energy* e = self.get()) e->installExternalNotifications();
    });
  }
  if (std::optional<float> max = tunedMaxAmount()) {
    maxAmount = *max;
    amountChanged();
  }
  // Must come before the timer lookup below, because a newly added recharge timer is made from
  // this template.
  if (std::optional<float> period = tunedRechargeTime()) rechargeTimerTemplate.duration = *period;
  // Applied last, so it wins over the tuned period.
  if (debugTimers) rechargeTimerTemplate.duration = DEBUG_RECHARGE_SECONDS;
  // Looked up here, before the store drops unclaimed timers at frame 10.
  if (Timers* t = timers()) {
    // The callbacks hold a Ref rather than a bare pointer, so a completion that arrives after this
    // object is gone does nothing.
    Ref<Energy> self(this);
    rechargeTimer = t->getOrAddWithTemplate(&rechargeTimerTemplate, prefsId, RechargeTimerIdKey,
                                            [self](Timer::Result r, Timer* timer, int times) {
                                              if (Energy* e = self.get()) e->rechargeTimerComplete(r, timer, times);
                                            });
    // Looked up without the template so that lengthened infinite lives keep their length.
    infiniteTimer = t->getWithPrefsId(prefsId, InfiniteLivesTimerIdKey, [self](Timer::Result r, Timer* timer, int times) {
      if (Energy* e = self.get()) e->infiniteTimerComplete(r, timer, times);
    });
    // A recharge timer found already ended is set going again; otherwise the refills would not
    // resume.
    if (rechargeTimer && rechargeTimer->_ended()) {
      rechargeTimer->start();
      t->updateTimer(rechargeTimer.get());
    }
  }
  updateDisplays();
}

void Energy::onDestroy() {
  // Zero means no provider was registered. The delivery may be gone before this object, hence the
  // second test.
  if (_notificationProvider && NotificationDelivery::hasInstance())
    NotificationDelivery::i()->removeExternalDeliveryProvider(_notificationProvider);
  _notificationProvider = 0;
}

// During infinite lives the answer comes before the base class is asked, so no dialog opens and
// callAfterPurchase is not run.
bool Energy::canBeDec(float a, bool triggerDialogs, Action callAfterPurchase) {
  if (HasInfiniteLives()) return true;
  return Currency::canBeDec(a, triggerDialogs, std::move(callAfterPurchase));
}

// Succeeds with the amount untouched during infinite lives. The test must match the one in
// canBeDec, or the two would disagree.
bool Energy::dec(float a, bool triggerDialogs, const std::string& placement, Action callAfterPurchase) {
  if (HasInfiniteLives()) return true;
  return Currency::dec(a, triggerDialogs, placement, std::move(callAfterPurchase));
}

// True also when the use was free. The displays are refreshed whether or not it was paid.
bool Energy::useOne() {
  bool paid = dec(1, true);
  updateDisplays();
  return paid;
}

// Grants add up while the timer runs: 900 seconds added to a timer of 1800 with 600 gone makes its
// length 2700 and leaves 2100. An ended timer starts afresh with 900 alone.
void Energy::addInfiniteEnergyTime(float seconds) {
  Timers* t = timers();
  if (!t) return;
  // The kept timer while the store still holds it, so its listener is not added twice.
  if (!infiniteTimer || t->getWithId(infiniteTimer->_id(), false) != infiniteTimer) {
    Ref<Energy> self(this);
    Timers::Callback cb = [self](Timer::Result r, Timer* timer, int times) {
      if (Energy* e = self.get()) e->infiniteTimerComplete(r, timer, times);
    };
    infiniteTimer = t->getWithPrefsId(prefsId, InfiniteLivesTimerIdKey, cb);
    if (!infiniteTimer) {
      // Started as it is added: made with exactly the granted time, not the template's on top.
      TimerTemplate grant = infiniteTimerTemplate;
      // Set on a copy, so the shared template keeps its own duration.
      grant.duration = seconds;
      infiniteTimer = t->addWithTemplate(&grant, prefsId, InfiniteLivesTimerIdKey, cb);
      updateDisplays();
      // Going on to the code below would add the granted seconds a second time.
      return;
    }
  }
  if (infiniteTimer->_started()) {
    infiniteTimer->duration += seconds;
  } else {
    infiniteTimer->duration = seconds;
    infiniteTimer->start();
  }
  t->updateTimer(infiniteTimer.get());
  updateDisplays();
}

// Schedules nothing when energy is already full, or when the time to full is infinite because
// nothing recharges.
void Energy::installExternalNotifications() {
  if (!sendEnergyFullNotification || amount >= maxAmount || !energyFullNotification) return;
  float secs = timeLeftForFullEnergy();
  if (!std::isfinite(secs)) return;
  if (NotificationDelivery::hasInstance()) NotificationDelivery::i()->setUpExternalActivation(*energyFullNotification, secs);
}

void Energy::rechargeTimerComplete(Timer::Result, Timer*, int times) {
  // The tuned maximum is read again at each completion, and is in place before the gain is added.
  if (std::optional<float> max = tunedMaxAmount(); max && maxAmount != *max) {
    maxAmount = *max;
    amountChanged();
  }
  // One call can stand for several periods: times 3 with a recharge amount of 2 gains 6.
  int gain = times * rechargeAmount._value();
  if (gain == 0) return;
  // A refill is seen: its marks rise into the counter from just below it, where the refill
  // timer shows.
  if (gain > 0 && MarkAnimator::hasInstance())
    if (CurrencyCounter* counter = _display())
      MarkAnimator::i()->setTargetArea(
          UIArea().setAsRect(engine::RectTransform::of(counter->gameObject())).setOffset(engine::Vector3(0, -80, 0)));
  addWithMarks(float(gain), false, true);
}

// Nothing to undo here, since HasInfiniteLives reads the timer itself and no separate flag is
// kept.
void Energy::infiniteTimerComplete(Timer::Result, Timer*, int) {}

bool Energy::HasInfiniteLives() const { return infiniteTimer && infiniteTimer->_started(); }

// With 4 missing, 2 per refill and a period of 600 seconds, the result is 1200. Infinity means it
// never fills, so callers must test for it before using the number as a delay.
float Energy::timeLeftForFullEnergy() const {
  float missing = _amountMissingFromMax();
  if (missing <= 0) return 0;
  int per = rechargeAmount._value();
  if (per <= 0) return std::numeric_limits<float>::infinity();
  // Before the timer is claimed, the template's period stands in.
  double period = rechargeTimer ? rechargeTimer->duration : rechargeTimerTemplate.duration;
  return float(missing / per * period);
}

// Zero also when there is no timer, so it does not by itself mean that a refill is due.
float Energy::timeLeftForNextEnergy() const { return rechargeTimer ? rechargeTimer->_secsLeft() : 0; }

float Energy::infiniteTimeLeft() const { return infiniteTimer ? infiniteTimer->_secsLeft() : 0; }
