/*
 * Takes a spin from its price test to its prize. A start method tests what the spin needs and
 * notes in two flags which kind it is; beginSpin then draws the prize and keeps it in
 * nextWinContainer while the animation runs. sweepstakeEnded, reached by timer or by a direct
 * call, takes the price, hands out the kept prize and steps the ladder. The price can be gone by
 * then, and endUnpaid covers that case. updateAvailability refreshes displays, button and
 * animations on enabling and after a spin.
 */
#include "progression/sweepstakes/Sweepstake.h"

#include <cmath>

#include "economy/containers/CommonContainer.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/sweepstakes/SweepstakeModifier.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(Sweepstake) {
  r.field("winContainerSelector", &Sweepstake::winContainerSelector);
  r.field("modifiers", &Sweepstake::modifiers);
  r.field("containerUnit", &Sweepstake::containerUnit);
  r.field("minStepsBeforeAlwaysContainers", &Sweepstake::minStepsBeforeAlwaysContainers);
  r.field("prices", &Sweepstake::prices);
  r.field("priceDisplay", &Sweepstake::priceDisplay);
  r.field("alternativePrice", &Sweepstake::alternativePrice);
  r.field("alternativePriceDisplay", &Sweepstake::alternativePriceDisplay);
  r.field("alternativePriceAvailableIn", &Sweepstake::alternativePriceAvailableIn);
  r.field("gotPriceAnimation", &Sweepstake::gotPriceAnimation);
  r.field("gotPriceAnimationWithAlternativePrice", &Sweepstake::gotPriceAnimationWithAlternativePrice);
  r.field("gotAlternativePriceAnimation", &Sweepstake::gotAlternativePriceAnimation);
  r.field("runButton", &Sweepstake::runButton);
  r.field("hideRunButtonWhenEmpty", &Sweepstake::hideRunButtonWhenEmpty);
  r.field("hidePriceDisplaysWhenEmpty", &Sweepstake::hidePriceDisplaysWhenEmpty);
  r.field("hideWhileRunning", &Sweepstake::hideWhileRunning);
  r.field("alwaysRebuildWinContainerList", &Sweepstake::alwaysRebuildWinContainerList);
  r.field("autoOpenWinningContainer", &Sweepstake::autoOpenWinningContainer);
  r.field("waitUntilWinDisplay", &Sweepstake::waitUntilWinDisplay);
  r.field("sweepstakeStartedCallback", &Sweepstake::sweepstakeStartedCallback);
  r.field("sweepstakeEndedCallback", &Sweepstake::sweepstakeEndedCallback);
  r.field("emptySweepstakeMessage", &Sweepstake::emptySweepstakeMessage);
  r.field("emptyLimitedSweepstakeMessage", &Sweepstake::emptyLimitedSweepstakeMessage);
  r.field("notPaidMessage", &Sweepstake::notPaidMessage);
  r.method("startSweepstake", &Sweepstake::startSweepstake);
  r.method("startSweepstakeWithAlternativePrice", &Sweepstake::startSweepstakeWithAlternativePrice);
  r.method("startSweepstakeWithAnyPrice", &Sweepstake::startSweepstakeWithAnyPrice);
  r.method("startSweepstakeFree", &Sweepstake::startSweepstakeFree);
  r.method("updateAvailability", &Sweepstake::updateAvailability);
  // beginSpin schedules the end of a spin through this registered name, so the two strings must
  // stay equal.
  r.method("sweepstakeEnded", &Sweepstake::sweepstakeEnded);
}

TW_REGISTER(AlternativePriceSweepstakeSink) { r.field("target", &AlternativePriceSweepstakeSink::target); }

namespace {

Analytics* analytics() { return Analytics::hasInstance() ? Analytics::i() : nullptr; }

void setActive(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

// A scene that sets no text of its own still tells the player why the spin gave nothing.
Sweepstake::Sweepstake() {
  notPaidMessage.title = "Spin not paid";
  notPaidMessage.content = "Not enough ${currency}: the spin was not paid.";
  notPaidMessage.mood = MessageBox::Mood::NEGATIVE;
}

void Sweepstake::awake() {
  // Scene numbers: a price that is no finite amount of 0 or more would pay the player.
  if (!std::isfinite(alternativePrice.amount) || alternativePrice.amount < 0) {
    Log::error(cat("Sweepstake ", _objectName(), ": alternativePrice ", alternativePrice.amount,
                   " is no price; the alternative is off"));
    alternativePrice.amount = 0;
  }
  // Modifiers run before init, so a subclass's init finds the settings as they left them.
  for (const Ref<SweepstakeModifier>& m : modifiers)
    if (SweepstakeModifier* mod = m.get()) mod->modify(*this);
  init();
}

void Sweepstake::onEnable() {
  // A spin cut short by disabling the object is dropped unpaid: the price is taken only in
  // sweepstakeEnded, and that returns at once while running is false.
  running = false;
  updateAvailability();
}

std::optional<CommodityValue> Sweepstake::currentPrice() {
  // An amount of 0 passes as a price; only a missing rung or a negative or non-finite amount gives
  // none.
  const CommodityValue* p = prices.getValueForCurrentStep();
  if (!p) return std::nullopt;
  // The rungs may come from stored preferences as well as from the scene.
  if (!std::isfinite(p->amount) || p->amount < 0) {
    Log::error(cat("Sweepstake ", _objectName(), ": the ladder's price ", p->amount, " is no price; no paid spin"));
    return std::nullopt;
  }
  return CommodityValue(p->_commodity(), p->amount);
}

std::string Sweepstake::_objectName() const { return gameObject() ? gameObject()->name() : std::string(); }

bool Sweepstake::isEmpty(bool showDialog) {
  if (alwaysRebuildWinContainerList) winContainerSelector.rebuildCachedContainersList();
  // The count comes before the flag is read below, because it may build the list for the first
  // time and so set the flag.
  int n = winContainerSelector.getPossibleContainerAmount();
  if (n > 0 || !showDialog) return n <= 0;
  // When the limited message is set to silent, the general one opens in its place.
  if (winContainerSelector._lastRebuildContainedExcludedItems() &&
      emptyLimitedSweepstakeMessage.boxType != MessageBox::Type::SILENT)
    emptyLimitedSweepstakeMessage.open();
  else
    emptySweepstakeMessage.open();
  return true;
}

bool Sweepstake::canStartSweepstake(bool showDialog) {
  // The prize is tested first, so an empty wheel shows its own message and not the price's dialog.
  // Nothing is paid here; takePrice does that when the spin ends.
  if (isEmpty(showDialog)) return false;
  std::optional<CommodityValue> price = currentPrice();
  if (!price) {
    Log::warning(cat("Sweepstake ", _objectName(), ": the ladder gives no price; no paid spin"));
    return false;
  }
  return price->canBeDecFromTarget(showDialog);
}

bool Sweepstake::canStartSweepstakeWithAlternativePrice(bool showDialog) {
  // An alternative that is off returns before any dialog, even with showDialog set.
  if (!alternativePrice._nonZero()) return false;
  if (isEmpty(showDialog)) return false;
  return alternativePrice.canBeDecFromTarget(showDialog);
}

void Sweepstake::startSweepstake() {
  // running is tested first, so a press during a spin opens no dialog and leaves the flags of that
  // spin alone.
  if (running || !canStartSweepstake(true)) return;
  runningWithAlternativePrice = false;
  runningForFree = false;
  beginSpin("Normal");
}

void Sweepstake::startSweepstakeWithAlternativePrice() {
  if (running || !canStartSweepstakeWithAlternativePrice(true)) return;
  runningWithAlternativePrice = true;
  runningForFree = false;
  beginSpin("Alternative");
}

void Sweepstake::startSweepstakeFree() {
  // A free spin asks only for a prize. It runs even when the ladder gives no price, and its end
  // leaves the ladder where it was.
  if (running || isEmpty(true)) return;
  runningWithAlternativePrice = false;
  runningForFree = true;
  beginSpin("Free");
}

void Sweepstake::startSweepstakeWithAnyPrice() {
  if (running) return;
  runningForFree = false;
  if (!alternativePriceAvailableIn.isActive()) {
    startSweepstake();
    return;
  }
  if (isEmpty(true) || !canStartSweepstake(true)) return;
  startSweepstake();
}

void Sweepstake::beginSpin(const char* priceKind) {
  // A negative wait, as by default, sets no timer; the subclass or other code then has to call
  // sweepstakeEnded to finish the spin.
  if (waitUntilWinDisplay >= 0) {
    for (const Ref<GameObject>& o : hideWhileRunning) setActive(o, false);
    invoke("sweepstakeEnded", waitUntilWinDisplay);
  }
  if (alwaysRebuildWinContainerList) winContainerSelector.rebuildCachedContainersList();
  // With a minimum of 3, rung indexes 0 to 2 draw without always-containers and index 3 is the
  // first with them.
  bool includeAlways = prices._value()._currentStepIndex() >= minStepsBeforeAlwaysContainers;
  nextWinContainer = winContainerSelector.getRandomContainer(includeAlways);
  // Set before runSweepstake, like nextWinContainer, so the animation finds the spin running and
  // can read the prize it has to show.
  running = true;
  runSweepstake();
  if (Analytics* a = analytics()) a->customEvent(cat("StartSweepstake_", _objectName()), "Price", priceKind);
  sweepstakeStartedCallback.invoke(nextWinContainer);
}

bool Sweepstake::takePrice(CommodityValue& reported) {
  Analytics* a = analytics();
  if (a) a->recordCurrencyBeforeValues();
  // The price is read again instead of kept from the start: if the ladder moved during the spin,
  // its new rung is what the player pays.
  std::optional<CommodityValue> price = runningWithAlternativePrice ? std::optional(alternativePrice) : currentPrice();
  if (!price || (runningWithAlternativePrice && !price->_nonZero())) return false;
  // Tested quietly first: a price that left the player during the spin gets the one message
  // that tells why the spin gave nothing, not the commodity's offer to get more on top of it.
  if (!price->canBeDecFromTarget(false) || !price->decFromTarget(true)) return false;
  reported = CommodityValue(price->_commodity(), price->amount);
  if (a) {
    Commodity* c = price->_commodity();
    a->resourceSinkEvent(c ? c->_unit().getName() : std::string(), price->amount, cat("Sweepstake_", _objectName()),
                         "Spin");
  }
  return true;
}

void Sweepstake::sweepstakeEnded() {
  // A second call for a spin that has already ended stops here, so its price is not taken twice.
  if (!running) return;
  CommodityValue reported;
  if (runningForFree) {
    std::optional<CommodityValue> ladder = currentPrice();
    // A free spin reports an amount of 0 in the ladder's commodity, or in none when the ladder
    // gives no price.
    reported = CommodityValue(ladder ? ladder->_commodity() : nullptr, 0);
  } else if (!takePrice(reported)) {
    // The price left the player during the spin (spent elsewhere): no prize, and the wheel
    // goes back to idle with word of why, rather than staying stuck mid-spin.
    endUnpaid();
    return;
  }
  running = false;
  if (!nextWinContainer) return;
  // This copy outlives the reset of nextWinContainer below, which the listener needs if the opener
  // reports only after this method has returned.
  lastWonContainer = nextWinContainer;
  if (autoOpenWinningContainer && ContainerOpener::hasInstance()) {
    ContainerOpener* opener = ContainerOpener::i();
    // The listener is added before openImmediately, or an opening that ends within that call would
    // go unheard.
    openedSubscription = opener->_containerOpenedNotification().addListener([this](bool) {
      sweepstakeEndedCallback.invoke(lastWonContainer);
    });
    opener->openImmediately(lastWonContainer, cat("Sweepstake_Ended_", _objectName()), &reported, nullptr);
  } else {
    if (autoOpenWinningContainer)
      Log::error(cat("Sweepstake ", _objectName(), ": no ContainerOpener in the scene; the prize is only reported"));
    sweepstakeEndedCallback.invoke(lastWonContainer);
  }
  for (const Ref<GameObject>& o : hideWhileRunning) setActive(o, true);
  // Stepping comes before updateAvailability, so that the display gets the next price, and before
  // the flags are cleared, since it depends on one. A spin paid with the alternative steps the
  // ladder too.
  if (!runningForFree) prices.stepUp();
  updateAvailability();
  runningWithAlternativePrice = false;
  runningForFree = false;
  nextWinContainer.reset();
}

void Sweepstake::endUnpaid() {
  // Read before the flags are cleared, because runningWithAlternativePrice decides which price the
  // message names. The ladder is not stepped and sweepstakeEndedCallback is not invoked.
  std::optional<CommodityValue> price = runningWithAlternativePrice ? std::optional(alternativePrice) : currentPrice();
  Commodity* c = price ? price->_commodity() : nullptr;
  running = false;
  runningWithAlternativePrice = false;
  runningForFree = false;
  nextWinContainer.reset();
  updateAvailability();
  notPaidMessage.fillTemplates("currency", c ? c->_unit().getNamePlural() : std::string("coins"));
  notPaidMessage.open();
}

void Sweepstake::updateAvailability() {
  for (const Ref<GameObject>& o : hideWhileRunning) setActive(o, true);
  std::optional<CommodityValue> price = currentPrice();
  if (CommodityValueDisplay* d = alternativePriceDisplay.get()) d->setTo(&alternativePrice);
  if (CommodityValueDisplay* d = priceDisplay.get()) d->setTo(price ? &*price : nullptr);
  bool empty = isEmpty(false);
  // A price of 0 does not count as payable here, although currentPrice accepts it, so it does not
  // start gotPriceAnimation by itself.
  bool canPay = price && price->_nonZero() && price->canBeDecFromTarget(false);
  bool canPayAlternative = alternativePrice._nonZero() && alternativePrice.canBeDecFromTarget(false);
  if (UIAnimation* anim = gotPriceAnimation.get())
    anim->setEnabled((canPay || (gotPriceAnimationWithAlternativePrice && canPayAlternative)) && !empty);
  if (UIAnimation* anim = gotAlternativePriceAnimation.get()) anim->setEnabled(canPayAlternative);
  if (hideRunButtonWhenEmpty) setActive(runButton, !empty);
  if (hidePriceDisplaysWhenEmpty) {
    if (CommodityValueDisplay* d = priceDisplay.get()) d->gameObject()->setActive(!empty);
    if (CommodityValueDisplay* d = alternativePriceDisplay.get()) d->gameObject()->setActive(!empty);
  }
}

std::shared_ptr<CommodityValue> Sweepstake::sinkValue(Commodity* limitCommodityTo) {
  // Without a prize there is no spin to buy, so no price is reported. Whether the player can
  // afford it is not tested.
  if (isEmpty(false)) return nullptr;
  std::optional<CommodityValue> price = currentPrice();
  // With a ladder in coins and an alternative in gems, no limit gives the coin price, a limit of
  // gems the alternative, and a limit of anything else null. If both use the same commodity, the
  // ladder's price wins.
  if (price && (!limitCommodityTo || price->_commodity() == limitCommodityTo))
    return std::make_shared<CommodityValue>(*price);
  if (alternativePrice._nonZero() && limitCommodityTo && alternativePrice._commodity() == limitCommodityTo)
    return std::make_shared<CommodityValue>(alternativePrice._commodity(), alternativePrice.amount);
  return nullptr;
}

std::shared_ptr<CommodityValue> AlternativePriceSweepstakeSink::sinkValue(Commodity* limitCommodityTo) {
  Sweepstake* s = target.get();
  // Asking with no limit tells whether the sweepstake has both a prize left and a ladder price; if
  // either is lacking, the alternative is not reported.
  if (!s || !s->sinkValue(nullptr)) return nullptr;
  if (limitCommodityTo && s->alternativePrice._commodity() != limitCommodityTo) return nullptr;
  return std::make_shared<CommodityValue>(s->alternativePrice._commodity(), s->alternativePrice.amount);
}

Unit AlternativePriceSweepstakeSink::getUnit() {
  Sweepstake* s = target.get();
  return s ? s->getUnit() : Unit();
}
