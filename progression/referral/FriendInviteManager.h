#pragma once
// The honour-system friend invite: the game offers a reward for inviting a friend, the player
// promises, and once the waiting time is over the game asks whether the invite was done and
// pays on a yes. Not promised → promised (waiting) → waiting over → complete (final); the
// reward is paid once, under the stored complete flag.
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "framework/core/Singleton.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsId.h"
#include "framework/data/PrefsValue.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class FriendInviteManager : public SingletonBehaviour<FriendInviteManager> {
  TW_CLASS(FriendInviteManager, engine::Behaviour)
public:
  // Filled into the messages as "gamename".
  std::string gameName;
  // Stored flags (missing: false) and the stored date-time of the promise.
  PrefsId promisedFlag;
  PrefsId completeFlag;
  PrefsId waitTimeStartStorage;
  // Seconds between the promise and the verification.
  float waitTime = 86400;
  // Whether and how often the offer opens by itself.
  bool autoOffer = false;
  GameplayStatLimitter autoOfferLimit;
  PrefsValueBool dynamicInitialOfferActive;
  MessageBoxView initialInviteOffer;
  MessageBoxView initialInviteAcceptedInfo;
  MessageBoxView secondDayVerification;
  MessageBoxView friendIniviteNotDoneYet;
  MessageBoxView friendInivitedSuccess;
  // Sprite paths; one is picked at random for each message.
  std::vector<std::string> randomSprites;
  CurrencyValue inviteReward;
  // The waiting time counts as over at once (debug builds only).
  bool debug = false;

  void showOffer();
  // Opens the message with the reward shown (withCoins) or not.
  void open(MessageBoxView& message, bool withCoins);
  void autoOfferIfNeeded();
  void userPromisedToInvite(MessageBox::Result result);
  void userVerifiedInvite(MessageBox::Result result);
  void startWaitingTime();
  bool isPromised() const;
  bool isComplete() const;
  bool isInitialOfferActive() const;
  bool isWaitTimeOver() const;
  // The reward is a positive amount of a currency.
  bool _rewardPayable() const;
  // `debug`, effective in debug builds only.
  bool _debug() const;
};
