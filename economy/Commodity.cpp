/*
 * Keeps an amount and its maximum, and writes both to the preference bundle through
 * amountChanged() after each change. Gains pass canBeAdded() and payments pass canBeDec() before
 * the amount moves. A payment refused for lack of funds can start a flow: its retry action waits
 * in _retries, a message or the store opens, and the store's purchase event runs the retries
 * through the relay. Closing the store or declining the message ends the flow and drops what still
 * waits.
 */
#include "economy/Commodity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contracts/CommodityStatistics.h"
#include "contracts/Installed.h"
#include "contracts/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "ui/InGameNotificator.h"

using namespace engine;

TW_REGISTER(Commodity) {
  r.field("prefsId", &Commodity::prefsId);
  r.field("canBeNegative", &Commodity::canBeNegative);
  r.field("hasMaxLimit", &Commodity::hasMaxLimit);
  r.field("keepAsInt", &Commodity::keepAsInt);
  r.field("closed", &Commodity::closed);
  r.field("store", &Commodity::store);
  r.field("notEnoughGoDirectlyToStore", &Commodity::notEnoughGoDirectlyToStore);
  r.field("notEnoughtNotification", &Commodity::notEnoughtNotification);
  r.field("notEnoughtMessage", &Commodity::notEnoughtMessage);
  r.field("notEnoughtMessageNoStore", &Commodity::notEnoughtMessageNoStore);
  r.field("storageTooSmallMessage", &Commodity::storageTooSmallMessage);
  // Its JSON form carries the full-storage message; the currencies' forms do not.
  r.field("allreadyFullMessage", &Commodity::allreadyFullMessage).transfer().privateInTransfer();
  r.field("addSoundFx", &Commodity::addSoundFx);
  r.field("decSoundFx", &Commodity::decSoundFx);
  r.field("startGetMoreQuestionNotification", &Commodity::startGetMoreQuestionNotification);
  r.field("endGetMoreQuestionNotification", &Commodity::endGetMoreQuestionNotification);
  r.field("currencyUsedWhileClosedEvent", &Commodity::currencyUsedWhileClosedEvent);
  r.field("messageOpenedNotification", &Commodity::messageOpenedNotification);
  r.field("callAfterPurchaseNotification", &Commodity::callAfterPurchaseNotification);
  r.field("includeInCommodityAnalytics", &Commodity::includeInCommodityAnalytics);
  // Registered by name like the fields, so renaming either method also means changing its string
  // here.
  r.method("onStoreClose", &Commodity::onStoreClose);
  r.method("openStore", &Commodity::openStore);
}

void Commodity::awake() {
  StaticCommodity::awake();
  readStored();
}

void Commodity::readStored() {
  if (!prefsId.hasValue()) return;
  JSONNode stored = prefsId.getJSONObject();
  if (!stored.isObject()) return;
  PrefsBundle* bundle = prefsId._targetBundle();
  const std::string record = cat("commodity ", _id());
  // A number outside the commodity's range is damage: one a float holds is clamped into the
  // range, any other goes on from the default (the game's first-run amount, GameInitializer's).
  using Read = JSONComponent::StoredNumber;
  constexpr double floatMax = 3.4028234663852886e38;
  // Tells whether the value was beyond use, in which case the member keeps its default. The test
  // is made in double, before the cast, because a double outside float's range has no defined
  // float value; NaN fails the comparison and so counts as beyond use too.
  auto read = [&](const char* key, float lo, float& member) {
    double v = std::nan("");
    Read r = bundle->storedNumber(stored, key, lo, highestAmount(), record, v);
    if (r == Read::Fits || (r == Read::Damaged && std::abs(v) <= floatMax))
      member = getRoundedValue(std::clamp(float(v), lo, highestAmount()));
    return r == Read::Damaged && !(std::abs(v) <= floatMax);
  };
  const bool amountDamaged = read("amount", lowestAmount(), amount);
  // The read stands left of the || so that it runs even when the amount was damaged; the other way
  // round, the maximum would be left unread.
  storedDamaged = read("maxAmount", 0.0f, maxAmount) || amountDamaged;
  // What it goes on from is stored in place of the damage.
  if (bundle->_readDamagedRecord()) amountChanged();
}

float Commodity::lowestAmount() const { return canBeNegative ? -highestAmount() : 0.0f; }

float Commodity::highestAmount() const { return std::numeric_limits<float>::max(); }

std::string Commodity::_id() const { return gameObject() ? gameObject()->name() : std::string(); }

// Capped at the top only: 250 of 200 gives 1, while an overdrawn -50 of 200 gives -0.25. An amount
// of 0 or more with a maximum of 0 counts as full.
float Commodity::_fraction() const {
  if (maxAmount == 0) return amount >= 0 ? 1.0f : amount / maxAmount;
  float f = amount / maxAmount;
  return f > 1 ? 1 : f;
}

float Commodity::getRoundedValue(float value) const { return keepAsInt ? roundHalfToEven(value) : value; }

float Commodity::roundHalfToEven(float value) {
  double v = value;
  double lower = std::floor(v);
  double diff = v - lower;
  // 2.5 has the even floor 2 and stays 2; 3.5 has the odd floor 3 and becomes 4; -2.5 has the
  // floor -3 and becomes -2.
  double r = diff < 0.5 ? lower : diff > 0.5 ? lower + 1 : (std::fmod(lower, 2.0) == 0 ? lower : lower + 1);
  return static_cast<float>(r);
}

// hasMaxLimit is left as it was, so a limited commodity reads as full at 0 of 0 until it gets a
// new maximum.
void Commodity::resetAmounts() {
  amount = 0;
  maxAmount = 0;
  amountChanged();
}

void Commodity::amountChanged() {
  // A gain or payment never takes the amount out of its range (nor to a sum no float holds).
  if (std::isnan(amount)) amount = 0;
  // NaN is replaced beforehand because it would pass through the clamp. An infinite sum stays
  // infinite in the rounding and is cut here to the largest float. The maximum is no bound here,
  // so an amount may stand above it.
  amount = std::clamp(getRoundedValue(amount), lowestAmount(), highestAmount());
  if (std::isnan(maxAmount)) maxAmount = 0;
  maxAmount = std::clamp(getRoundedValue(maxAmount), 0.0f, highestAmount());
  if (!prefsId._targetBundle()) {
    Log::warning(cat("Commodity: ", _id(), " has no bundle; amounts are not stored"));
    return;
  }
  JSONNode stored = prefsId.getOrCreateJSONObject();
  if (!stored.isObject()) return;
  stored.set("amount", JSONNode(static_cast<double>(amount)));
  stored.set("maxAmount", JSONNode(static_cast<double>(maxAmount)));
  prefsId.setAsChanged();
}

// The maximum counts only when the commodity has one and the caller asks for cropping; otherwise a
// gain may go past it. A gain that lands exactly on the maximum fits.
bool Commodity::canBeAdded(float a, bool triggerDialogs, bool cropAmountToMax) {
  if (!hasMaxLimit || !cropAmountToMax) return true;
  bool fits = maxAmount >= amount + a;
  if (!fits && triggerDialogs) openMessage(CommodityMessage::STORAGE_TOO_SMALL);
  return fits;
}

bool Commodity::add(float a, bool triggerDialogs, bool cropAmountToMax) {
  if (canBeAdded(a, triggerDialogs, cropAmountToMax)) {
    amount += a;
    amountChanged();
    changed(addSoundFx, a, true);
    return true;
  }
  // A gain that does not fit fills up to the maximum and still returns false: with 8 of 10, adding
  // 5 leaves 10. No sound or statistics follow, and an amount already above the maximum is not
  // lowered.
  if (amount < maxAmount) {
    amount = maxAmount;
    amountChanged();
  }
  return false;
}

bool Commodity::canBeDec(float a, bool triggerDialogs, Action callAfterPurchase) {
  // Tested first, so a closed commodity refuses even a payment of 0 or one that could go negative.
  if (closed) {
    if (triggerDialogs) currencyUsedWhileClosedEvent.invoke();
    return false;
  }
  if (a <= amount) return true;
  if (canBeNegative) return true;
  if (!triggerDialogs) return false;
  CommodityStore* s = store.get();
  if (!s) {
    openMessage(CommodityMessage::NOT_ENOUGH_NO_STORE);
    return false;
  }
  if (!notEnoughGoDirectlyToStore) openMessage(CommodityMessage::NOT_ENOUGH);
  startGetMoreQuestionNotification.invoke();
  // Reached only with a store and dialogs on; without them the action is dropped. Each refused
  // attempt queues its own retry.
  if (callAfterPurchase) _retries.push_back(callAfterPurchaseNotification.addListener(std::move(callAfterPurchase)));
  // One relay per commodity: relays that piled up ran every retry once per relay.
  if (!_relay || _relayStore.get() != s) {
    _relayStore = Ref<CommodityStore>(s);
    Ref<Commodity> self(this);
    _relay = s->purchaseCompletedNotification.addListener([self] {
      if (Commodity* c = self.get()) c->runRetries();
    });
  }
  if (notEnoughtNotification && notEnoughtNotification->_hasContent()) {
    if (InGameNotificator::hasInstance()) InGameNotificator::i()->show(notEnoughtNotification);
    else Log::warning(cat("Commodity: ", _id(), " has no InGameNotificator for its not-enough banner"));
  }
  if (notEnoughGoDirectlyToStore) {
    // The direct store ends the flow when it closes, so its retries cannot outlive it.
    hookStoreClose();
    s->openStore();
  }
  // Refused even though the store may be opening: the payment is made only if a retry action asks
  // for it again.
  return false;
}

bool Commodity::dec(float a, bool triggerDialogs, const std::string&, Action callAfterPurchase) {
  return commodityDec(a, triggerDialogs, std::move(callAfterPurchase));
}

bool Commodity::commodityDec(float a, bool triggerDialogs, Action callAfterPurchase) {
  if (!canBeDec(a, triggerDialogs, std::move(callAfterPurchase))) return false;
  amount -= a;
  amountChanged();
  changed(decSoundFx, a, false);
  return true;
}

// Runs after the new amount is stored. The statistics get the amount as requested, not as rounded:
// with keepAsInt, a gain of 2.6 on 10 stores 13 but reports 2.6.
void Commodity::changed(const std::string& soundFx, float a, bool generated) {
  if (!soundFx.empty())
    if (contracts::Sounds* sounds = contracts::get<contracts::Sounds>()) sounds->playSound(soundFx);
  if (includeInCommodityAnalytics)
    if (auto* statistics = contracts::get<contracts::CommodityStatistics>()) statistics->commodityChanged(*this, a, generated);
}

void Commodity::runRetries() {
  // Taken out first: each retry runs once (its listener goes when `ran` does), and a retry
  // that fails again adds itself for the next raise only.
  std::vector<Subscription> ran;
  ran.swap(_retries);
  callAfterPurchaseNotification.invoke();
}

void Commodity::endFlow() {
  _retries.clear();
  _relay.reset();
  _relayStore.reset();
}

void Commodity::hookStoreClose() {
  CommodityStore* s = store.get();
  if (!s) return;
  Ref<Commodity> self(this);
  // Assigning replaces the subscription of an earlier flow, so repeated flows do not raise the end
  // event several times per close.
  _endListener = s->closeNotification.addListener([self] {
    if (Commodity* c = self.get()) c->endGetMoreQuestionNotification.invoke();
  });
  _closeListener = s->closeNotification.addListener([self] {
    if (Commodity* c = self.get()) c->onStoreClose();
  });
}

void Commodity::notEnoughtDialogReady(CommodityMessageResult result) {
  if (result != CommodityMessageResult::OK || !store.get()) {
    // The end event comes before the clean-up, so its listeners can still see the pending retries.
    endGetMoreQuestionNotification.invoke();
    endFlow();
    return;
  }
  // Hooked before opening, so that a close during openStore() is heard too. The retries stay
  // queued until then.
  hookStoreClose();
  store->openStore();
}

// A purchase must be reported before the close to reach the retries, since the relay goes here as
// well.
void Commodity::onStoreClose() {
  endFlow();
  _closeListener.reset();
}

void Commodity::storageTooSmallDialogReady(CommodityMessageResult result) {
  // No retry is queued on this path: the gain that did not fit is not repeated after a purchase.
  if (result == CommodityMessageResult::OK) openStore();
}

void Commodity::openStore() {
  if (CommodityStore* s = store.get()) s->openStore();
}

void Commodity::openMessage(CommodityMessage m) {
  const MessageBoxView* view = m == CommodityMessage::NOT_ENOUGH            ? &notEnoughtMessage
                               : m == CommodityMessage::NOT_ENOUGH_NO_STORE ? &notEnoughtMessageNoStore
                               : m == CommodityMessage::STORAGE_TOO_SMALL   ? &storageTooSmallMessage
                                                                            : &allreadyFullMessage;
  // A copy answers the commodity itself; the scene's listeners of the view still hear.
  MessageBoxView shown;
  view->copyTo(shown);
  bool notEnough = m == CommodityMessage::NOT_ENOUGH || m == CommodityMessage::NOT_ENOUGH_NO_STORE;
  // The commodity's icon fills in only when the view names no picture of its own, fixed or
  // dynamic.
  if (notEnough && !shown.image && shown.dynamicImage.empty()) shown.image = iconSprite;
  Ref<Commodity> self(this);
  std::shared_ptr<MessageBox::ResultEvent> sceneListeners = view->readyCallback;
  shown.setCallback([self, sceneListeners, m](MessageBox::Result r) {
    if (sceneListeners) sceneListeners->invoke(r);
    // Looked up after the scene's listeners have run, as one of them may have removed the
    // commodity.
    Commodity* c = self.get();
    if (!c) return;
    // The cast relies on both enums numbering their answers alike.
    auto result = static_cast<CommodityMessageResult>(static_cast<int32_t>(r));
    if (m == CommodityMessage::NOT_ENOUGH) c->notEnoughtDialogReady(result);
    else if (m == CommodityMessage::STORAGE_TOO_SMALL) c->storageTooSmallDialogReady(result);
  });
  if (!shown.open()) {
    Log::warning(cat("Commodity: ", _id(), " could not show message ", static_cast<int>(m)));
    return;
  }
  messageOpenedNotification.invoke(m);
}

// Without hasMaxLimit this is never true, unlike _isFull(), which compares the numbers alone.
bool Commodity::isAtMaxAmount(bool triggerDialogs) {
  if (!hasMaxLimit) return false;
  if (amount >= maxAmount) {
    if (triggerDialogs) openMessage(CommodityMessage::ALREADY_FULL);
    return true;
  }
  return false;
}

// False means nothing changed: there is no limit or the amount is already there. Filling up plays
// no sound and reports no statistics.
bool Commodity::setAsMax(bool triggerDialogs) {
  if (!hasMaxLimit || isAtMaxAmount(triggerDialogs)) return false;
  amount = maxAmount;
  amountChanged();
  return true;
}

// Also switches the limit on, which addMaxAmount() does not. Lowering the maximum leaves the
// amount alone: 8 stays 8 under a new maximum of 5.
void Commodity::setMaxAmount(float to) {
  maxAmount = to;
  hasMaxLimit = true;
  amountChanged();
}

void Commodity::addMaxAmount(float by) {
  // A negative step can bring the maximum down to 0 at the lowest, through the clamp in
  // amountChanged().
  maxAmount += by;
  amountChanged();
}
