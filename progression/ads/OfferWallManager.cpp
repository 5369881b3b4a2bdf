/*
 * Opens the ad network's offer wall for a named placement and pays what the network reports as
 * earned. start registers the manager as listener; an earning arrives on another thread, is posted
 * to the main loop, and there passes through giveEarnedCurrency to giveEarnedValue, which pays and
 * tells the player. Refusals end in a message box instead of a payment. The _alive flag ties
 * posted earnings to the life of the manager, and onDestroy clears it.
 */
#include "progression/ads/OfferWallManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "services/Analytics.h"
#include "ui/NetworkConnections.h"

using namespace engine;

TW_REGISTER_AS(OfferWallManager::OfferwallSettings, "OfferWallManager.OfferwallSettings") {
  r.field("SDKKey", &OfferWallManager::OfferwallSettings::SDKKey);
  r.field("debugSDKKey", &OfferWallManager::OfferwallSettings::debugSDKKey);
}

TW_REGISTER_AS(OfferWallManager::PlacementSettings, "OfferWallManager.PlacementSettings") {
  r.field("name", &OfferWallManager::PlacementSettings::name);
  r.field("id", &OfferWallManager::PlacementSettings::id);
  r.field("debugId", &OfferWallManager::PlacementSettings::debugId);
}

TW_REGISTER(OfferWallManager) {
  r.field("iOsSettings", &OfferWallManager::iOsSettings);
  r.field("androidSettings", &OfferWallManager::androidSettings);
  r.field("iOsPlacementSettings", &OfferWallManager::iOsPlacementSettings);
  r.field("androidPlacementSettings", &OfferWallManager::androidPlacementSettings);
  r.field("awardCurrencies", &OfferWallManager::awardCurrencies);
  r.field("currencyAwardMessage", &OfferWallManager::currencyAwardMessage);
  r.field("currencyAwardErrorMessage", &OfferWallManager::currencyAwardErrorMessage);
  r.field("connectionErrorMessage", &OfferWallManager::connectionErrorMessage);
  r.field("testVersionMask", &OfferWallManager::testVersionMask);
  r.field("useNativeAwardDialog", &OfferWallManager::useNativeAwardDialog);
  r.field("debug", &OfferWallManager::debug);
  r.method("startLoadingOfferwall", &OfferWallManager::startLoadingOfferwall);
  r.method("checkRewards", &OfferWallManager::checkRewards);
  r.method("muteAudio", &OfferWallManager::muteAudio);
  r.method("unMuteAudio", &OfferWallManager::unMuteAudio);
}

TW_REGISTER(OfferwallRewardChecker) { r.field("checkOnEnable", &OfferwallRewardChecker::checkOnEnable); }

namespace {
std::string lower(std::string s) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

void OfferWallManager::start() {
  if (AdService* ads = Services::ads()) {
    ads->setOfferWallListener(this);
    _listening = true;
  }
}

// The listener is taken off first so no further earnings come in, then the flag is cleared so that
// those already posted find it false and pay nothing. Sound is restored too, as a muted listener
// would outlast this object.
void OfferWallManager::onDestroy() {
  if (_listening)
    if (AdService* ads = Services::ads()) ads->setOfferWallListener(nullptr);
  _listening = false;
  *_alive = false;
  unMuteAudio();
  SingletonBehaviour<OfferWallManager>::onDestroy();
}

std::optional<std::string> OfferWallManager::getPlacementId(const std::string& name) const {
  std::optional<std::string> found;
  const bool test = testVersionMask.isActive();
  // The search does not stop at a match, so with duplicate names the last entry wins. If two
  // entries share a name and the later one has an empty id, the result is none, even though the
  // earlier one has an id.
  for (const PlacementSettings& p : androidPlacementSettings)
    if (p.name == name) found = p.getPlacementId(test);
  if (!found || found->empty()) {
    if (debug) Log::info("OfferWallManager: Placement not found!:" + name);
    return std::nullopt;
  }
  return found;
}

void OfferWallManager::startLoadingOfferwall(const std::string& name) {
  // Offline: the no-network box says why nothing comes.
  if (!NetworkConnections::isNetAvailable(true)) return;
  std::optional<std::string> id = getPlacementId(name);
  if (!id) {
    connectionErrorMessage.open();
    return;
  }
  requestPlacementId = *id;
  if (debug) Log::info("OfferWallManager: Requested " + *id);
  AdService* ads = Services::ads();
  // A missing ad service and a wall that refuses to open are treated alike: the player gets the
  // connection error box.
  if (!ads || !ads->showOfferWall(*id)) {
    Log::warning("OfferWallManager: the offer wall " + *id + " cannot show");
    connectionErrorMessage.open();
  }
}

// Finds the first listed currency whose object name, singular unit name or plural unit name equals
// the given name, ignoring case. Null entries are skipped, and null is returned when nothing
// matches.
Currency* OfferWallManager::getAwardCurrency(const std::string& currencyName) const {
  const std::string wanted = lower(currencyName);
  for (const Ref<Currency>& r : awardCurrencies) {
    Currency* c = r.get();
    if (!c) continue;
    if (lower(c->gameObject()->name()) == wanted || lower(c->unit.getName()) == wanted ||
        lower(c->unit.getNamePlural()) == wanted)
      return c;
  }
  return nullptr;
}

void OfferWallManager::giveEarnedCurrency(const std::string& currencyName, float amount) {
  // Zero, negative, infinite and NaN amounts are stopped before they can reach the balance. The
  // isfinite test is needed because NaN <= 0 is false and would slip past the second condition
  // alone.
  if (!std::isfinite(amount) || amount <= 0) {
    Log::warning("OfferWallManager: an award of " + std::to_string(amount) + " " + currencyName + " is refused");
    currencyAwardErrorMessage.open();
    return;
  }
  Currency* currency = getAwardCurrency(currencyName);
  if (!currency) {
    if (debug) Log::info("OfferWallManager: Currency named " + currencyName + " was not found");
    currencyAwardErrorMessage.open();
    return;
  }
  giveEarnedValue(CurrencyValue(currency, amount));
  // Reported after the payment, so refused awards do not count as rewards.
  if (Analytics* a = Analytics::i()) a->offerwallRewardEvent(currencyName);
}

void OfferWallManager::giveEarnedValue(CurrencyValue value) {
  value.addToTarget(false, true);
  // The value has been added by now; the native dialog setting just leaves out this game's own
  // box.
  if (useNativeAwardDialog) return;
  currencyAwardMessage.setValueDisplay(value);
  currencyAwardMessage.fillTemplates("amount", value.getAmountString(true));
  currencyAwardMessage.open();
}

void OfferWallManager::muteAudio() {
  // A repeated mute must not read the volume again: it would find 0 and lose the level to return
  // to.
  if (audioMuted) return;
  const float v = AudioListener::volume();
  // A volume below 0.1 is remembered as full volume: 0.5 comes back as 0.5, but 0.05 comes back as
  // 1.
  audioListenerVolume = v < 0.1f ? 1.0f : v;
  AudioListener::setVolume(0);
  audioMuted = true;
}

void OfferWallManager::unMuteAudio() {
  if (!audioMuted) return;
  AudioListener::setVolume(audioListenerVolume < 0.1f ? 1.0f : audioListenerVolume);
  audioMuted = false;
}

std::string OfferWallManager::_offerCurrencyName() const {
  // Takes the first entry that still resolves, not strictly the first in the list. With none left
  // the name is empty.
  for (const Ref<Currency>& r : awardCurrencies)
    if (Currency* c = r.get()) return c->gameObject()->name();
  return {};
}

void OfferWallManager::onOfferWallCurrencyEarned(const std::string& placementId, const std::string& offerId, double amount) {
  if (debug) Log::info("OfferWallManager: offer " + offerId + " of " + placementId + " earned " + std::to_string(amount));
  // The task holds a weak pointer to the flag beside the raw pointer and tests it before touching
  // the manager, since the manager may be destroyed between post and run. The currency name is
  // looked up inside the task, so the currency list is read on the main loop and not on the
  // network's thread.
  std::weak_ptr<bool> alive = _alive;
  OfferWallManager* self = this;
  MainLoopQueue::shared().post([alive, self, amount] {
    if (auto a = alive.lock(); a && *a) self->giveEarnedCurrency(self->_offerCurrencyName(), float(amount));
  });
}

void OfferwallRewardChecker::onEnable() {
  if (checkOnEnable) (void)OfferWallManager::i();
}
