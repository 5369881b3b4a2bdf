#pragma once
// Rewards both sides of an install made through the player's invite and counts the invites
// shared. Installs and invites are reported from outside (the referral service). Each reward
// is paid once: every referred install by its id, and the invited player's own reward once
// per installation, each under a stored flag; referred installs pay only up to the cap, and a
// reward that is not a positive amount of a commodity pays nothing.
#include <string>

#include "economy/CommodityValue.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "framework/data/PrefsValue.h"
#include "ui/MessageBoxView.h"

class ReferralInviteManager : public SingletonBehaviour<ReferralInviteManager> {
  TW_CLASS(ReferralInviteManager, engine::Behaviour)
public:
  // Told to the inviting player (with what it got) and to the invited one.
  MessageBoxView gotInstallInfo;
  MessageBoxView referredInstallInfo;
  // Referred installs that are rewarded, shown as the progress.
  int maxInstallsWithReward = 5;
  // Paid to the inviting player per referred install, and to a player who installed through an invite.
  CommodityValue referredInstallReward;
  CommodityValue installedFromReferenceReward;
  // Stored counts: referred installs, invites shared.
  PrefsId installCounter;
  PrefsId invitesSentCounter;
  // Stored once-flags of the rewards paid, under this key followed by the reward's name.
  PrefsId rewardGivenFlags;
  // Whether the feature is on (remote-tunable).
  PrefsValueBool remoteActive;
  // Opened to share an invite (a mailto: or web address); empty: sharing is left to outside.
  std::string shareAddress;
  bool debug = false;

  bool isActive() const;
  int getAmountOfInstalls() const;
  int getAmountOfReferralInivitesSent() const;
  // The cap, 0 when the scene's is below 0.
  int _maxInstalls() const;
  bool hasMaxInstalls() const;
  bool shouldOfferRewardForInstall() const;

  // A friend installed through the player's invite; the id names that install, so that a
  // report that comes again pays nothing. An empty id is refused.
  void gotReferredInstall(const std::string& installId);
  // This installation came through an invite: its reward, once.
  void wasInstalledFromReference();
  // The player shared an invite.
  void sentReferralInvite();
  // Opens the share address; the invite counts as sent only when it opened.
  void shareInvite();

  // Whether the reward under that name was paid.
  bool rewardGiven(const std::string& name) const;

private:
  void markRewardGiven(const std::string& name) const;
  static bool payable(const CommodityValue& value, const char* name);
};
