/*
 * Paints a countdown once a second and turns taps on its skip button into a paid skip. setTo binds
 * a timer and starts the repeat, and the refresh that finds the timer ended stops the repeat and
 * sets closed. Nothing is drawn while the object is inactive, so start and onEnable refresh again
 * to catch up. The visibility of the tap-again hint is what remembers the first tap.
 */
#include "economy/displays/TimerDisplay.h"

#include "contracts/Installed.h"
#include "contracts/Sounds.h"
#include "economy/Commodity.h"
#include "economy/CommodityValue.h"
#include "engine/reflect/Registry.h"
#include "framework/time/Timers.h"
#include "services/Analytics.h"

TW_REGISTER(TimerDisplay) {
  r.field("progressionSlider", &TimerDisplay::progressionSlider);
  r.field("skipButton", &TimerDisplay::skipButton);
  r.field("speedUpButton", &TimerDisplay::speedUpButton);
  r.field("skipPriceDisplay", &TimerDisplay::skipPriceDisplay);
  r.field("skipNeedsConfirmation", &TimerDisplay::skipNeedsConfirmation);
  r.field("tapAgainInfo", &TimerDisplay::tapAgainInfo);
  r.field("destroyWhenTimerIsFinished", &TimerDisplay::destroyWhenTimerIsFinished);
  r.field("showWhenTimerIsRunning", &TimerDisplay::showWhenTimerIsRunning);
  r.field("showWhenTimerIsFinished", &TimerDisplay::showWhenTimerIsFinished);
  r.method("updateVisuals", &TimerDisplay::updateVisuals);
  r.method("skipButtonPressed", &TimerDisplay::skipButtonPressed);
}

namespace {
// Both overloads pass over an empty reference, which lets the optional parts of the display stay
// unset.
template <class C>
void show(const engine::Ref<C>& c, bool on) {
  if (C* p = c.get()) p->gameObject()->setActive(on);
}
void show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void TimerDisplay::start() { updateVisuals(); }

void TimerDisplay::onEnable() {
  updateVisuals();
  if (speedUpProvider) speedUpProvider->prepareForSpeedup();
}

void TimerDisplay::setTo(std::shared_ptr<Timer> shown, SpeedUpProvider* provider) {
  if (!shown) return;
  timer = std::move(shown);
  if (CurrencyValueDisplay* price = skipPriceDisplay.get(); price && timer->_canBeSkipped()) {
    const Value* skipPrice = timer->_skipPrice().get();
    if (auto* commodity = dynamic_cast<Commodity*>(skipPrice ? skipPrice->getTargetObject() : nullptr)) {
      CurrencyValue value(commodity, skipPrice->getAmount());
      price->setTo(&value);
    }
  }
  // Without a provider argument the one set earlier stays in charge.
  if (provider) speedUpProvider = provider;
  updateVisuals();
  closed = false;
  // Stops the repeat of an earlier setTo under the same name, so that binding a second timer does
  // not leave two refreshes running each second.
  cancelInvoke("updateVisuals");
  invokeRepeating("updateVisuals", 1, 1);
  show(tapAgainInfo, false);
}

void TimerDisplay::updateVisuals() {
  if (!gameObject()->activeInHierarchy()) return;
  Timer* t = timer.get();
  if (!t) {
    show(showWhenTimerIsFinished, true);
    show(showWhenTimerIsRunning, false);
    return;
  }
  updateAmount(t->getTimeLeftString(includeUnitString));
  // A timer of no length has nothing left to pass.
  if (engine::Slider* slider = progressionSlider.get())
    slider->setValue(t->_duration() > 0 ? 1 - t->_secsLeft() / t->_duration() : 1);
  show(skipButton, t->_canBeSkipped());
  // A provider replaces the timer's own rule entirely. By that rule, a speed-up time of 30 offers
  // the button with 45 seconds left but not with 20, where less time remains than the speed-up
  // would take off.
  bool speedUp = speedUpProvider ? speedUpProvider->canBeSpeedup()
                                 : t->_speedUpTime() > 0 && !t->_ended() && t->_secsLeft() >= t->_speedUpTime();
  show(speedUpButton, speedUp);
  show(showWhenTimerIsFinished, t->_ended());
  show(showWhenTimerIsRunning, t->_started());
  // closed keeps a later refresh, for instance from onEnable, from handling the same end again.
  if (t->_ended() && !closed) {
    cancelInvoke("updateVisuals");
    closed = true;
    if (destroyWhenTimerIsFinished) engine::Object::destroy(gameObject());
  }
}

bool TimerDisplay::_confirmed() const {
  engine::GameObject* info = tapAgainInfo.get();
  return info && info->activeSelf();
}

void TimerDisplay::skipButtonPressed() {
  Timer* t = timer.get();
  if (!t) return;
  Timers* store = Timers::hasInstance() ? Timers::i() : nullptr;
  std::string sound;
  std::string event;
  engine::GameObject* info = tapAgainInfo.get();
  // The visible hint is the confirmation, so the next tap goes on to the skip. If that skip fails
  // the hint stays up, and another tap tries to pay again without asking.
  if (skipNeedsConfirmation && info && !info->activeSelf()) {
    info->setActive(true);
    sound = store ? store->confirmTimerSkipSoundFx : std::string();
    event = "TimerSkipConfirm";
  } else {
    // A skip that was not paid (not enough coins, or no price) is no skip: no skip sound and no
    // "TimerSkip" event for it.
    if (!t->skip()) return;
    sound = store ? store->timerSkipSoundFx : std::string();
    event = "TimerSkip";
  }
  if (contracts::Sounds* sounds = contracts::get<contracts::Sounds>()) sounds->playSound(sound);
  std::string price = t->_skipPrice() ? t->_skipPrice()->getAmountString(true) : std::string();
  if (Analytics::hasInstance()) Analytics::i()->customEvent(event, "price", price);
}
