/*
 * Runs the friend invite from offer to payment, with its progress held in stored flags and a
 * stored start time, so the state is computed from storage on each query. showOffer() chooses the
 * message by that state, and the box's answer comes back through userPromisedToInvite() or
 * userVerifiedInvite(), which store the step before opening the next message. All messages go
 * through open(), which fills in reward, game name and picture.
 */
#include "progression/referral/FriendInviteManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/RandomExt.h"
#include "framework/core/Version.h"
#include "framework/time/DateTime.h"
#include "services/Analytics.h"

using engine::cat;
using engine::Log;

TW_REGISTER(FriendInviteManager) {
  r.field("gameName", &FriendInviteManager::gameName);
  r.field("promisedFlag", &FriendInviteManager::promisedFlag);
  r.field("completeFlag", &FriendInviteManager::completeFlag);
  r.field("waitTimeStartStorage", &FriendInviteManager::waitTimeStartStorage);
  r.field("waitTime", &FriendInviteManager::waitTime);
  r.field("autoOffer", &FriendInviteManager::autoOffer);
  r.field("autoOfferLimit", &FriendInviteManager::autoOfferLimit);
  r.field("dynamicInitialOfferActive", &FriendInviteManager::dynamicInitialOfferActive);
  r.field("initialInviteOffer", &FriendInviteManager::initialInviteOffer);
  r.field("initialInviteAcceptedInfo", &FriendInviteManager::initialInviteAcceptedInfo);
  r.field("secondDayVerification", &FriendInviteManager::secondDayVerification);
  r.field("friendIniviteNotDoneYet", &FriendInviteManager::friendIniviteNotDoneYet);
  r.field("friendInivitedSuccess", &FriendInviteManager::friendInivitedSuccess);
  r.field("randomSprites", &FriendInviteManager::randomSprites);
  r.field("inviteReward", &FriendInviteManager::inviteReward);
  r.field("debug", &FriendInviteManager::debug);
  r.method("showOffer", &FriendInviteManager::showOffer);
  r.method("autoOfferIfNeeded", &FriendInviteManager::autoOfferIfNeeded);
  r.method("userPromisedToInvite", &FriendInviteManager::userPromisedToInvite);
  r.method("userVerifiedInvite", &FriendInviteManager::userVerifiedInvite);
  r.method("startWaitingTime", &FriendInviteManager::startWaitingTime);
}

namespace {
void raise(const char* event) {
  if (Analytics::hasInstance()) Analytics::i()->customEvent(event);
}
// An id without a target bundle reads as not set, and storeFlag() leaves it alone.
bool storedFlag(const PrefsId& id) { return id._targetBundle() && id.getBool(false); }
void storeFlag(const PrefsId& id) {
  if (!id._targetBundle()) return;
  id.setBool(true);
  id.setAsChanged();
}
// Any other result, such as a cancel, counts as a no.
bool accepted(MessageBox::Result r) { return r == MessageBox::Result::OK || r == MessageBox::Result::CUSTOM1; }
}  // namespace

bool FriendInviteManager::_debug() const {
  Version* v = Version::i();
  return debug && v && v->_mode() == Version::Mode::DEBUG;
}

bool FriendInviteManager::_rewardPayable() const {
  return inviteReward._commodity() && std::isfinite(inviteReward.amount) && inviteReward.amount > 0;
}

bool FriendInviteManager::isPromised() const { return storedFlag(promisedFlag); }

bool FriendInviteManager::isComplete() const { return storedFlag(completeFlag); }

bool FriendInviteManager::isInitialOfferActive() const { return dynamicInitialOfferActive._value(); }

// The order of the checks matters: without a promise nothing is over, even in debug, while a
// completed invite needs no start time. A promise whose start time is missing counts as still
// waiting.
bool FriendInviteManager::isWaitTimeOver() const {
  if (!isPromised()) return false;
  if (isComplete() || _debug()) return true;
  if (!waitTimeStartStorage.hasValue()) return false;
  float wait = waitTime;
  // Written as a negation around isfinite so that NaN is caught too. A wait of -5 or NaN becomes
  // 86400, while 0 is accepted and ends the wait as soon as the clock passes the start.
  if (!(std::isfinite(wait) && wait >= 0)) {
    Log::warning(cat("FriendInviteManager: waitTime ", wait, " is not a time in seconds; using a day"));
    wait = 86400;
  }
  return DateTime::now() > waitTimeStartStorage.getDateTime().addSeconds(wait);
}

void FriendInviteManager::open(MessageBoxView& message, bool withCoins) {
  // A reward that cannot be paid is not shown either. The reward takes the box's first amount,
  // the one its layout keeps clear of the buttons.
  const bool showReward = withCoins && _rewardPayable();
  // The message views are members that are opened again and again, so the display is set or
  // cleared explicitly each time; otherwise one could keep the amount of an earlier opening.
  if (showReward)
    message.setValueDisplay(inviteReward);
  else
    message.clearValueDisplay();
  message.fillTemplates("reward", showReward ? inviteReward.getAmountString(true) : std::string(), "gamename",
                        gameName);
  // With no sprites the random pick is skipped, as there is no valid index, and the message's
  // image is left as it is.
  if (!randomSprites.empty()) message.setImage(randomSprites[RandomExt::randomIndexForArray(int(randomSprites.size()))]);
  message.open();
}

// One entry point for both questions: a promised player gets the verification, everyone else the
// offer. The waiting time is not looked at here; the caller decides when asking makes sense.
void FriendInviteManager::showOffer() {
  if (isComplete()) return;
  if (isPromised()) {
    open(secondDayVerification, false);
    raise("FriendInviteManager_verificationPrompted");
    return;
  }
  open(initialInviteOffer, true);
  raise("FriendInviteManager_prompted");
}

void FriendInviteManager::autoOfferIfNeeded() {
  // A promised player is turned away here because showOffer() would open the verification instead
  // of the offer. The limiter comes last, so it is consulted just for offers that could really
  // open.
  if (!autoOffer || isPromised() || !isInitialOfferActive()) return;
  if (autoOfferLimit.isLimited(true)) return;
  showOffer();
}

// Each call moves the start to now and so begins the whole wait again; userPromisedToInvite()
// prevents that for repeated answers by checking the stored promise first.
void FriendInviteManager::startWaitingTime() {
  if (!waitTimeStartStorage._targetBundle()) return;
  waitTimeStartStorage.setDateTime(DateTime::now());
  waitTimeStartStorage.setAsChanged();
}

void FriendInviteManager::userPromisedToInvite(MessageBox::Result result) {
  // A second answer of a box queued twice changes nothing.
  if (!accepted(result) || isPromised() || isComplete()) return;
  storeFlag(promisedFlag);
  startWaitingTime();
  raise("FriendInviteManager_promised");
  open(initialInviteAcceptedInfo, false);
}

void FriendInviteManager::userVerifiedInvite(MessageBox::Result result) {
  if (isComplete()) return;
  // A no leaves the promise and its start time stored, so the question can be asked again without
  // another wait.
  if (!accepted(result)) {
    open(friendIniviteNotDoneYet, false);
    return;
  }
  // The flag first: the reward is paid once whatever answers follow.
  storeFlag(completeFlag);
  // The invite is complete even when nothing can be paid. open() applies the same test, so the
  // success message then shows no reward either.
  if (_rewardPayable())
    inviteReward.addToTarget(true, false);
  else
    Log::warning("FriendInviteManager: inviteReward is not a positive amount of a currency; nothing is paid");
  raise("FriendInviteManager_completed");
  open(friendInivitedSuccess, true);
}
