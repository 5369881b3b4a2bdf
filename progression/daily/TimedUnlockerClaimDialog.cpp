/*
 * Puts a claimable reward before the player in a message box and turns the claiming answer into a
 * claim. Enabling schedules a delayed offer and listens for reward changes; both lead to
 * offerIfNew, which lets each reward through once and calls open. A direct call to open skips that
 * filter. _queued is held from a successful open until the answer, and keeps a second box from
 * being opened meanwhile.
 */
#include "progression/daily/TimedUnlockerClaimDialog.h"

#include <cmath>

#include "economy/containers/ItemContainer.h"
#include "economy/items/Item.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "progression/daily/TimedUnlocker.h"

using namespace engine;

TW_REGISTER(TimedUnlockerClaimDialog) {
  r.field("unlocker", &TimedUnlockerClaimDialog::unlocker);
  r.field("claimMessage", &TimedUnlockerClaimDialog::claimMessage);
  r.field("claimAnswer", &TimedUnlockerClaimDialog::claimAnswer);
  r.field("offerDelay", &TimedUnlockerClaimDialog::offerDelay);
  r.method("open", &TimedUnlockerClaimDialog::open);
  r.method("offerIfNew", &TimedUnlockerClaimDialog::offerIfNew);
}

void TimedUnlockerClaimDialog::onEnable() {
  // NaN is not less than zero, so the comparison alone would let it through to the invoke.
  if (!std::isfinite(offerDelay) || offerDelay < 0) {
    Log::error(cat("TimedUnlockerClaimDialog: ", name(), " has the delay ", offerDelay, "; it offers at once"));
    offerDelay = 0;
  }
  if (TimedUnlocker* owner = unlocker.get()) {
    Ref<TimedUnlockerClaimDialog> self(this);
    _changed = owner->timedRewardChangedEvent.addListener([self](std::shared_ptr<CommonContainer>) {
      if (TimedUnlockerClaimDialog* dialog = self.get()) dialog->offerIfNew();
    });
  }
  // The menu slides in first.
  invoke("offerIfNew", offerDelay);
}

// A box already queued is left alone, and its answer still counts while this object exists.
void TimedUnlockerClaimDialog::onDisable() {
  _changed.reset();
  cancelInvoke("offerIfNew");
}

void TimedUnlockerClaimDialog::offerIfNew() {
  TimedUnlocker* owner = unlocker.get();
  if (!owner || !owner->RewardClaimable() || !isActiveAndEnabled()) return;
  // Compares the container object, not its contents. The weak reference keeps no old reward alive,
  // and once that is freed it locks to null, which cannot equal a claimable reward.
  if (_offered.lock() == owner->Reward()) return;
  _offered = owner->Reward();
  open();
}

void TimedUnlockerClaimDialog::open() {
  TimedUnlocker* owner = unlocker.get();
  if (!owner || !owner->RewardClaimable() || _queued) return;
  auto* container = dynamic_cast<ItemContainer*>(owner->Reward().get());
  ItemPtr item = container ? container->_item() : nullptr;
  if (!item) {
    Log::warning(cat("TimedUnlockerClaimDialog: ", name(), " has a reward that is no item; nothing to show"));
    return;
  }
  claimMessage.fillTemplates("name", item->_data().getString("title", item->_idOrEmpty()));
  claimMessage.setImage(item->_data().getString("icon", ""));
  Ref<TimedUnlockerClaimDialog> self(this);
  claimMessage.setCallback([self](MessageBox::Result result) {
    if (TimedUnlockerClaimDialog* dialog = self.get()) dialog->answered(result);
  });
  _queued = claimMessage.open();
  if (!_queued) Log::error(cat("TimedUnlockerClaimDialog: ", name(), " found no message box; the reward waits"));
}

void TimedUnlockerClaimDialog::answered(MessageBox::Result result) {
  // Cleared for every answer, so a reward that was declined can be opened again.
  _queued.reset();
  if (result != claimAnswer) return;
  if (TimedUnlocker* owner = unlocker.get()) owner->ClaimReward();
}
