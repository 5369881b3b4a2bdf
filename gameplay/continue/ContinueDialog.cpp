/*
 * Runs the paid offer to go on with a run: open shows the price and starts a countdown, and
 * payment, the exit button or the end of the time each lead to close, which reports the result
 * through readyCallback. continueTimes selects the price step and grows with each payment. A
 * question about getting more of the commodity stops the countdown, and its end starts a new one.
 * While the offer has made room for the store it is inactive but still counts as open, through
 * _steppedAside.
 */
#include "gameplay/continue/ContinueDialog.h"

#include <cmath>
#include <string>

#include "audio/SoundFXManager.h"
#include "economy/Commodity.h"
#include "economy/CommodityStore.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/values/CommodityValueHolders.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"
#include "framework/time/Timers.h"
#include "progression/ads/VideoAdManager.h"
#include "progression/currency/AdCurrency.h"
#include "services/Analytics.h"
#include "ui/ModalDialogs.h"

TW_REGISTER(ContinueDialog) {
  r.field("continueTimes", &ContinueDialog::continueTimes).notScene();
  r.field("priceDisplay", &ContinueDialog::priceDisplay);
  r.field("slider", &ContinueDialog::slider);
  r.field("statusInfoText", &ContinueDialog::statusInfoText);
  r.field("continuePrices", &ContinueDialog::continuePrices);
  r.field("continuePriceMultiplication", &ContinueDialog::continuePriceMultiplication);
  r.field("readyCallback", &ContinueDialog::readyCallback);
  r.field("timer", &ContinueDialog::timer);
  r.field("timeEndedSound", &ContinueDialog::timeEndedSound);
  r.field("activateAfterContinue", &ContinueDialog::activateAfterContinue);
  r.field("sinkPlacementId", &ContinueDialog::sinkPlacementId);
  r.field("watchPrice", &ContinueDialog::watchPrice);
  r.field("watchButton", &ContinueDialog::watchButton);
  r.field("watchRowHeight", &ContinueDialog::watchRowHeight);
  r.field("wasContinued", &ContinueDialog::wasContinued).notScene();
  r.field("firstOpen", &ContinueDialog::firstOpen).notScene();
  r.method("open", &ContinueDialog::open);
  r.method("continueButtonPressed", &ContinueDialog::continueButtonPressed);
  r.method("watchButtonPressed", &ContinueDialog::watchButtonPressed);
  r.method("exitButtonPressed", &ContinueDialog::exitButtonPressed);
  r.method("reset", &ContinueDialog::reset);
  r.method("resetWasContinued", &ContinueDialog::resetWasContinued);
  r.method("setStatusInfoText", &ContinueDialog::setStatusInfoText);
  r.method("hideStatusInfoText", &ContinueDialog::hideStatusInfoText);
  r.method("buyMoreQuestionStarted", &ContinueDialog::buyMoreQuestionStarted);
  r.method("buyMoreQuestionEnded", &ContinueDialog::buyMoreQuestionEnded);
  r.method("videoRequestResult", &ContinueDialog::videoRequestResult);
}

// A multiplier of 1 leaves the configured prices as they are.
ContinueDialog::ContinueDialog() { continuePriceMultiplication.defaultValue = 1.0f; }

const char* ContinueDialog::resultName(Result r) {
  switch (r) {
    case Result::CONTINUE: return "CONTINUE";
    case Result::END: return "END";
    case Result::EXIT: return "EXIT";
  }
  return "UNKNOWN";
}

void ContinueDialog::start() { continueTimes = 0; }

void ContinueDialog::onDestroy() {
  // Timers holds the countdown as well, so it is taken out before this object goes, without
  // reporting a result.
  stopCountdown(false);
  SingletonBehaviour<ContinueDialog>::onDestroy();
}

void ContinueDialog::showWatchButton(bool shown) {
  engine::GameObject* button = watchButton.get();
  if (!button) return;
  button->setActive(shown);
  // An unusable height is set to 0, which turns the resizing below off and keeps the warning from
  // repeating.
  if (!std::isfinite(watchRowHeight) || watchRowHeight < 0) {
    engine::Log::warning("ContinueDialog: the watch row height " + std::to_string(watchRowHeight) + " is no height; the size stays");
    watchRowHeight = 0;
  }
  auto* rect = engine::RectTransform::of(gameObject());
  // The size change is relative, so _watchRowIn remembers whether the row is already counted.
  // Without it, two shows in a row with a height of 120 would add 240.
  if (shown == _watchRowIn || watchRowHeight == 0 || !rect) return;
  _watchRowIn = shown;
  // Only the size changes: the content hangs from the dialog's top, so its bottom edge moves
  // and nothing the entry animation placed is touched.
  rect->setSizeDelta(rect->sizeDelta() + engine::Vector2(0, shown ? watchRowHeight : -watchRowHeight));
}

// Retries and the end of a question must still work while the store covers the offer, so an
// inactive object alone does not mean closed.
bool ContinueDialog::_isOpen() const { return _steppedAside || (gameObject() && gameObject()->activeSelf()); }

std::optional<CommodityValue> ContinueDialog::getNextContinuePrice() const {
  const CommodityValue* rung = continuePrices.getValueForStep(continueTimes);
  if (!rung) return std::nullopt;
  // The step's value is copied before scaling, so repeated calls do not compound: 10 with a
  // multiplier of 1.5 gives 15 each time.
  CommodityValue price(*rung);
  price.setAmount(price._amount() * continuePriceMultiplication._value());
  return price;
}

void ContinueDialog::startCountdown() {
  Timers* timers = Timers::i();
  if (!timers) {
    engine::Log::error("ContinueDialog: no Timers in the scene; the countdown cannot run");
    return;
  }
  // The previous countdown goes first, so this dialog has at most one.
  stopCountdown(false);
  // A fresh transient copy each time: it starts from its full duration and is never stored.
  auto t = std::make_shared<Timer>();
  t->copyValuesFrom(timer);
  t->persistent = false;
  // The callback holds a Ref instead of this and looks the dialog up when it fires, since the
  // dialog may be gone by then. The listeners and retries below do the same.
  engine::Ref<ContinueDialog> self(this);
  t->_completeCallback().addPermanentListener([self](Timer::Result r, Timer* tm, int n) {
    if (ContinueDialog* d = self.get()) d->timerReady(r, tm, n);
  });
  _running = timers->add(t);
}

void ContinueDialog::stopCountdown(bool cancel) {
  // The member is emptied before cancel and remove, so anything they trigger finds no running
  // countdown, while the local pointer keeps the timer alive to the end of the call.
  std::shared_ptr<Timer> t = std::move(_running);
  _running.reset();
  if (!t) return;
  if (cancel) t->cancel();  // reports CANCELLED, which timerReady ignores
  if (Timers* timers = Timers::i()) timers->remove(t.get());
}

void ContinueDialog::update() {
  if (!_running || _running->_ended()) return;
  // The slider runs from full to empty: with a quarter of the time passed it stands at 0.75.
  if (engine::Slider* s = slider.get()) s->setValue(1.0f - _running->_fractionPassed());
}

void ContinueDialog::open() {
  // Behind another dialog the offer waits; its countdown starts when it shows.
  if (ModalDialogs::mustWait(gameObject())) {
    engine::Ref<ContinueDialog> self(this);
    ModalDialogs::waitForTurn(gameObject(), [self] {
      if (ContinueDialog* d = self.get()) d->open();
    });
    return;
  }
  if (firstOpen) {
    // The replacers in force apply to the prices before the first one is shown.
    CommodityValueHolders::holderCreated(this);
    firstOpen = false;
  }
  // Started before the price is looked up, so an offer without a usable price still runs out.
  startCountdown();
  std::optional<CommodityValue> price = getNextContinuePrice();
  if (price && price->_commodity()) {
    if (CommodityValueDisplay* display = priceDisplay.get()) {
      display->gameObject()->setActive(true);
      display->setTo(&*price);
    }
    // Kept for close, so that an exit or a timeout also reports the commodity that was on offer.
    lastContinuePrice = *price;
    // Listeners from an earlier open are dropped first, as this step's price may name another
    // commodity.
    removeGetMoreListeners();
    if (Commodity* c = price->_asCommodity()) {
      engine::Ref<ContinueDialog> self(this);
      _startListener = c->startGetMoreQuestionNotification.addListener([self] {
        if (ContinueDialog* d = self.get()) d->buyMoreQuestionStarted();
      });
      _endListener = c->endGetMoreQuestionNotification.addListener([self] {
        if (ContinueDialog* d = self.get()) d->buyMoreQuestionEnded();
      });
      if (CommodityStore* store = c->_store()) {
        _storeOpenListener = store->openNotification.addListener([self] {
          if (ContinueDialog* d = self.get()) d->storeOpened();
        });
        _storeCloseListener = store->closeNotification.addListener([self] {
          if (ContinueDialog* d = self.get()) d->storeClosed();
        });
      }
    }
  } else {
    engine::Log::warning("ContinueDialog: the next continue price names no commodity");
  }
  if (engine::GameObject* g = activateAfterContinue.get()) g->setActive(false);
  gameObject()->setActive(true);
  Commodity* watchCommodity = watchPrice._asCommodity();
  // The button starts hidden, whatever the last offer left, and ready shows it. The dialog has to
  // be active by now, because ready can run at once and does nothing unless the offer is open.
  showWatchButton(false);
  if (watchCommodity) {
    engine::Ref<ContinueDialog> self(this);
    // The button shows once there is an ad to watch for it.
    auto ready = [self](bool available) {
      ContinueDialog* d = self.get();
      // An answer about the ad can come after the offer has closed, when the button and size must
      // stay as they are.
      if (!d || !d->_isOpen()) return;
      d->showWatchButton(available);
    };
    if (auto* views = dynamic_cast<AdCurrency*>(watchCommodity)) views->prepareView(sinkPlacementId, ready);
    else ready(true);
    // Only the end of the question is needed here, since watchButtonPressed stops the countdown
    // itself.
    _watchEndListener = watchCommodity->endGetMoreQuestionNotification.addListener([self] {
      if (ContinueDialog* d = self.get()) d->buyMoreQuestionEnded();
    });
  }
}

void ContinueDialog::continueButtonPressed() {
  if (!_isOpen()) return;  // a late retry after the dialog closed
  // Stopped before paying, so the time cannot run out in the middle of a purchase. If the
  // commodity's question opens instead, buyMoreQuestionEnded starts a full countdown again.
  stopCountdown(true);
  std::optional<CommodityValue> price = getNextContinuePrice();
  if (!price || !price->_asCommodity()) {
    engine::Log::error("ContinueDialog: the continue price names no commodity; nothing can be paid");
    return;
  }
  pay(*price, &ContinueDialog::continueButtonPressed);
}

void ContinueDialog::watchButtonPressed() {
  if (!_isOpen()) return;
  if (!watchPrice._asCommodity()) {
    engine::Log::error("ContinueDialog: the watch price names no commodity; nothing can be paid");
    return;
  }
  stopCountdown(true);
  pay(watchPrice, &ContinueDialog::watchButtonPressed);
}

// Takes the price and, on success, closes the offer as continued. The retry is the button handler
// that called, so a second attempt checks again that the offer is open and works out its price
// afresh. When dec returns false the offer stays open and continueTimes does not change.
void ContinueDialog::pay(const CommodityValue& price, void (ContinueDialog::*retry)()) {
  // A video watched for this continue must answer now, not at the end of the run.
  if (VideoAdManager* video = VideoAdManager::i()) video->allowSendingViewResult(false);
  Commodity* commodity = price._asCommodity();
  engine::Ref<ContinueDialog> self(this);
  // Short of the price, the commodity's question opens over the offer, not after it.
  ModalDialogs::AskedBy askedByOffer(gameObject());
  bool taken = commodity->dec(price._amount(), true, sinkPlacementId, [self, retry] {
    if (ContinueDialog* d = self.get()) (d->*retry)();
  });
  if (!taken) return;
  // A continue paid with watchPrice counts too, so it also moves the regular price on by one step.
  ++continueTimes;
  // Replaces the price that was on offer, so the analytics event names what was really paid.
  lastContinuePrice = price;
  // Paid with what was bought in the store the offer stepped aside for: the run goes on in
  // view, not behind the store. The offer closes first, so that the store's close does not
  // bring it back.
  const bool fromStore = _steppedAside;
  // close clears _steppedAside, which is why fromStore is read before this call.
  close(Result::CONTINUE);
  if (fromStore)
    if (CommodityStore* store = commodity->_store()) store->closeStore();
}

void ContinueDialog::exitButtonPressed() { close(Result::EXIT); }

void ContinueDialog::timerReady(Timer::Result result, Timer*, int) {
  // A cancelled countdown means a payment or a question has begun, not that the offer is over.
  if (result == Timer::Result::CANCELLED) return;
  if (SoundFXManager* sounds = SoundFXManager::i()) sounds->play(timeEndedSound);
  close(Result::END);
}

void ContinueDialog::buyMoreQuestionStarted() { stopCountdown(true); }

void ContinueDialog::buyMoreQuestionEnded() {
  // The question can also end after the offer has closed, and then no countdown may start. If both
  // prices use the same commodity this can run twice for one question; startCountdown replaces the
  // first timer.
  if (_isOpen()) startCountdown();
}

// The store is a screen under the dialogs: the offer leaves it the screen and its taps, and
// comes back as it was when the store closes.
void ContinueDialog::storeOpened() {
  // An offer that is not on screen must not be marked, or closing the store would bring it up.
  if (!gameObject()->activeSelf()) return;
  // Set before the object goes inactive, so that _isOpen stays true throughout.
  _steppedAside = true;
  gameObject()->setActive(false);
}

void ContinueDialog::storeClosed() {
  // close clears the flag, so an offer that ended while the store was open does not come back.
  if (!_steppedAside) return;
  _steppedAside = false;
  gameObject()->setActive(true);
}

void ContinueDialog::close(Result result) {
  _steppedAside = false;
  // Set before readyCallback, so its listeners can already read how the offer ended.
  wasContinued = result == Result::CONTINUE;
  // Removes the timer without cancelling it, so no further timer result is asked for while
  // closing.
  stopCountdown(false);
  readyCallback.invoke(result);
  gameObject()->setActive(false);
  if (wasContinued)
    if (engine::GameObject* g = activateAfterContinue.get()) g->setActive(true);
  removeGetMoreListeners();
  if (Analytics* analytics = Analytics::i()) {
    Commodity* c = lastContinuePrice._asCommodity();
    analytics->customEvent("Continue", "result", resultName(result), "commodity",
                           c ? AnalyticsValue(c->gameObject()->name()) : AnalyticsValue());
  }
}

// Drops the watch listener along with the price ones, so open has to call this before it registers
// them.
void ContinueDialog::removeGetMoreListeners() {
  _startListener.reset();
  _endListener.reset();
  _storeOpenListener.reset();
  _storeCloseListener.reset();
  _watchEndListener.reset();
}

void ContinueDialog::replaceValues(const CommodityValueReplacers& replacers) {
  // Changes the price steps in place; watchPrice and a copy made earlier, such as
  // lastContinuePrice, keep their values.
  for (auto& step : continuePrices.steps) replacers.convertInsideObject(&step.value);
}

void ContinueDialog::setStatusInfoText(const std::string& text) {
  // Setting the text also shows the line, while hiding it later leaves the text in place.
  if (engine::Text* t = statusInfoText.get()) {
    t->setText(text);
    t->gameObject()->setActive(true);
  }
}

void ContinueDialog::hideStatusInfoText() {
  if (engine::Text* t = statusInfoText.get()) t->gameObject()->setActive(false);
}
