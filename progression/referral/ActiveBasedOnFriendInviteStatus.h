#pragma once
// Shows the root of the friend invite's state: the offer while not promised (when the offer is
// active), the waiting note while promised, the question once the waiting time is over, the
// thanks once complete; every reward display shows the invite's reward.
#include <vector>

#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ActiveBasedOnFriendInviteStatus : public engine::Behaviour {
  TW_CLASS(ActiveBasedOnFriendInviteStatus, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> notPromisedRoot;
  engine::Ref<engine::GameObject> promisedRoot;
  engine::Ref<engine::GameObject> confirmRoot;
  engine::Ref<engine::GameObject> invitedRoot;  // optional
  std::vector<engine::Ref<CurrencyValueDisplay>> rewardDisplays;

  void onEnable() override { Refresh(); }
  void Refresh();
  void hideAll();
  // Bound to a control: the roots hide and the offer (or the question) opens.
  void userWantsToProceed();
  // After a proceed, refreshes once the boxes it opened were answered.
  void update() override;

private:
  bool _awaitingAnswer = false;
};

// Runs the friend invite's automatic offer when enabled.
class AutoOfferFriendInviteIfNeeded : public engine::Behaviour {
  TW_CLASS(AutoOfferFriendInviteIfNeeded, engine::Behaviour)
public:
  void onEnable() override;
};
