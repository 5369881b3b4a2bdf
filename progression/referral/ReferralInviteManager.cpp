/*
 * Counts referred installs and shared invites in stored counters and pays each referral reward
 * under a stored flag named after it. A reported install passes the id check, the flag check and
 * the cap check before its reward is paid and announced. The invited player's reward has one fixed
 * flag and no cap. Sharing opens the configured address and, when that succeeds, goes through the
 * same counting method that outside reports use.
 */
#include "progression/referral/ReferralInviteManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"

using engine::cat;
using engine::Log;

TW_REGISTER(ReferralInviteManager) {
  r.field("gotInstallInfo", &ReferralInviteManager::gotInstallInfo);
  r.field("referredInstallInfo", &ReferralInviteManager::referredInstallInfo);
  r.field("maxInstallsWithReward", &ReferralInviteManager::maxInstallsWithReward);
  r.field("referredInstallReward", &ReferralInviteManager::referredInstallReward);
  r.field("installedFromReferenceReward", &ReferralInviteManager::installedFromReferenceReward);
  r.field("installCounter", &ReferralInviteManager::installCounter);
  r.field("invitesSentCounter", &ReferralInviteManager::invitesSentCounter);
  r.field("rewardGivenFlags", &ReferralInviteManager::rewardGivenFlags);
  r.field("remoteActive", &ReferralInviteManager::remoteActive);
  r.field("shareAddress", &ReferralInviteManager::shareAddress);
  r.field("debug", &ReferralInviteManager::debug);
  r.method("gotReferredInstall", &ReferralInviteManager::gotReferredInstall);
  r.method("wasInstalledFromReference", &ReferralInviteManager::wasInstalledFromReference);
  r.method("sentReferralInvite", &ReferralInviteManager::sentReferralInvite);
  r.method("shareInvite", &ReferralInviteManager::shareInvite);
}

namespace {
// A stored count below 0 was never written by these counters.
int storedCount(const PrefsId& id) {
  if (!id._targetBundle()) return 0;
  return std::max(0, id.getInt(0));
}
}  // namespace

bool ReferralInviteManager::isActive() const { return remoteActive._value(); }

int ReferralInviteManager::getAmountOfInstalls() const { return storedCount(installCounter); }

int ReferralInviteManager::getAmountOfReferralInivitesSent() const { return storedCount(invitesSentCounter); }

int ReferralInviteManager::_maxInstalls() const { return std::max(0, maxInstallsWithReward); }

// A cap of 0 is reached with 0 installs, so no referred install is rewarded then.
bool ReferralInviteManager::hasMaxInstalls() const { return getAmountOfInstalls() >= _maxInstalls(); }

bool ReferralInviteManager::shouldOfferRewardForInstall() const { return !hasMaxInstalls(); }

bool ReferralInviteManager::rewardGiven(const std::string& name) const {
  if (!rewardGivenFlags._targetBundle()) return false;
  // The key is the configured one with the name appended, which gives each install id its own
  // flag. markRewardGiven() must build it in the same way, or stored flags would no longer be
  // found.
  return PrefsId(rewardGivenFlags._targetBundle(), rewardGivenFlags._key() + name).getBool(false);
}

void ReferralInviteManager::markRewardGiven(const std::string& name) const {
  if (!rewardGivenFlags._targetBundle()) return;
  PrefsId flag(rewardGivenFlags._targetBundle(), rewardGivenFlags._key() + name);
  flag.setBool(true);
  flag.setAsChanged();
}

// Refuses a missing commodity, NaN, infinity, 0 and negative amounts; the name goes into the
// warning to tell which reward is misconfigured.
bool ReferralInviteManager::payable(const CommodityValue& value, const char* name) {
  if (value._commodity() && std::isfinite(value.amount) && value.amount > 0) return true;
  Log::warning(cat("ReferralInviteManager: ", name, " is not a positive amount of a commodity; nothing is paid"));
  return false;
}

void ReferralInviteManager::gotReferredInstall(const std::string& installId) {
  if (installId.empty()) {
    Log::warning("ReferralInviteManager: a referred install without an id is not counted");
    return;
  }
  const std::string flag = "install_" + installId;
  if (rewardGiven(flag)) {
    if (debug) Log::info(cat("ReferralInviteManager: install ", installId, " was rewarded already"));
    return;
  }
  // Counted before the flag is stored, so that the reward below can never be paid twice.
  const bool rewarded = shouldOfferRewardForInstall();
  // The cap was tested against the count before this install. With a cap of 5 and 4 stored, the
  // install is rewarded and the count becomes 5; the next one finds 5 >= 5 and is just counted.
  // Testing after the increment would leave the fifth unpaid.
  if (installCounter._targetBundle()) {
    installCounter.setInt(getAmountOfInstalls() + 1);
    installCounter.setAsChanged();
  }
  // Marked even when the install is beyond the cap or its reward turns out not payable. A repeated
  // report is then neither counted again nor paid later, even if the cap has been raised since.
  markRewardGiven(flag);
  if (!rewarded) {
    if (debug) Log::info(cat("ReferralInviteManager: install ", installId, " is beyond the rewarded ", _maxInstalls()));
    return;
  }
  if (!payable(referredInstallReward, "referredInstallReward")) return;
  referredInstallReward.addToTarget(true, false);
  gotInstallInfo.setValueDisplay(referredInstallReward);
  gotInstallInfo.fillTemplates("reward", referredInstallReward.getAmountString(true));
  gotInstallInfo.open();
}

void ReferralInviteManager::wasInstalledFromReference() {
  const std::string flag = "installedFromReference";
  if (rewardGiven(flag)) return;
  // Checked before the flag is stored, unlike in gotReferredInstall(): a misconfigured reward does
  // not use up the single chance, and a later call can still pay it.
  if (!payable(installedFromReferenceReward, "installedFromReferenceReward")) return;
  // Stored ahead of the message and the payment, so another call from here on stops at the check
  // above.
  markRewardGiven(flag);
  referredInstallInfo.setValueDisplay(installedFromReferenceReward);
  referredInstallInfo.fillTemplates("reward", installedFromReferenceReward.getAmountString(true));
  referredInstallInfo.open();
  installedFromReferenceReward.addToTarget(true, false);
}

void ReferralInviteManager::sentReferralInvite() {
  if (invitesSentCounter._targetBundle()) {
    // Built on the getter, so a stored negative count restarts from 0: -3 becomes 1.
    invitesSentCounter.setInt(getAmountOfReferralInivitesSent() + 1);
    invitesSentCounter.setAsChanged();
  }
  if (debug) Log::info("Sent Referral Invite");
}

void ReferralInviteManager::shareInvite() {
  engine::SystemInfo* system = engine::Services::systemInfo();
  // An empty address or a platform without system services ends here with a warning, and the
  // invite counter stays unchanged.
  if (shareAddress.empty() || !system) {
    Log::warning("ReferralInviteManager: no way to share an invite here");
    return;
  }
  // The opener logs what it refused; an invite that never left is not counted.
  if (system->openURL(shareAddress)) sentReferralInvite();
}
