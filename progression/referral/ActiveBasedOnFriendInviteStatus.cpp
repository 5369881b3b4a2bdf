/*
 * Maps the invite state kept by FriendInviteManager to one of four roots and brings the view back
 * after a message box conversation. A proceed hides the roots, asks the manager for its offer and
 * sets a flag; while it is set, update() watches the message box and runs Refresh() once none is
 * open, so the view follows whatever the answer stored.
 */
#include "progression/referral/ActiveBasedOnFriendInviteStatus.h"

#include "engine/reflect/Registry.h"
#include "progression/referral/FriendInviteManager.h"
#include "ui/MessageBox.h"

TW_REGISTER(ActiveBasedOnFriendInviteStatus) {
  r.field("notPromisedRoot", &ActiveBasedOnFriendInviteStatus::notPromisedRoot);
  r.field("promisedRoot", &ActiveBasedOnFriendInviteStatus::promisedRoot);
  r.field("confirmRoot", &ActiveBasedOnFriendInviteStatus::confirmRoot);
  r.field("invitedRoot", &ActiveBasedOnFriendInviteStatus::invitedRoot);
  r.field("rewardDisplays", &ActiveBasedOnFriendInviteStatus::rewardDisplays);
  r.method("Refresh", &ActiveBasedOnFriendInviteStatus::Refresh);
  r.method("hideAll", &ActiveBasedOnFriendInviteStatus::hideAll);
  r.method("userWantsToProceed", &ActiveBasedOnFriendInviteStatus::userWantsToProceed);
}

TW_REGISTER(AutoOfferFriendInviteIfNeeded) {}

namespace {
void setActive(const engine::Ref<engine::GameObject>& root, bool on) {
  if (engine::GameObject* o = root.get()) o->setActive(on);
}
}  // namespace

void ActiveBasedOnFriendInviteStatus::hideAll() {
  setActive(notPromisedRoot, false);
  setActive(promisedRoot, false);
  setActive(confirmRoot, false);
  setActive(invitedRoot, false);
}

void ActiveBasedOnFriendInviteStatus::Refresh() {
  hideAll();
  FriendInviteManager* m = FriendInviteManager::i();
  if (!m) return;
  // With the default wait of 86400 seconds, a promise made 2 hours ago shows promisedRoot and one
  // made 25 hours ago confirmRoot.
  if (m->isPromised() && !m->isComplete())
    setActive(m->isWaitTimeOver() ? confirmRoot : promisedRoot, true);
  else if (m->isPromised())
    setActive(invitedRoot, true);
  else if (m->isInitialOfferActive())
    setActive(notPromisedRoot, true);
  for (const auto& display : rewardDisplays)
    if (CurrencyValueDisplay* d = display.get()) d->setTo(&m->inviteReward);
}

void ActiveBasedOnFriendInviteStatus::userWantsToProceed() {
  hideAll();
  if (FriendInviteManager* m = FriendInviteManager::i()) m->showOffer();
  // Set even when no offer opened: the next update() then finds no open box and brings a root back
  // instead of leaving the view empty.
  _awaitingAnswer = true;
}

void ActiveBasedOnFriendInviteStatus::update() {
  if (!_awaitingAnswer) return;
  if (MessageBox* box = MessageBox::i(); box && box->isOpen()) return;
  _awaitingAnswer = false;
  Refresh();
}

void AutoOfferFriendInviteIfNeeded::onEnable() {
  if (FriendInviteManager* m = FriendInviteManager::i()) m->autoOfferIfNeeded();
}
