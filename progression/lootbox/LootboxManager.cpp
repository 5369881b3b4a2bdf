/*
 * Leads several ways of opening a chest into one path: purchaseOpen, openIfAccess,
 * purchaseCompleted and the catch-up in start all end in open, which shows the dialog and passes
 * it giveContents as a callback. Prices and gates are checked before open, and rewards are drawn
 * only in giveContents. pendingPurchases counts bought chests between their showing and their
 * hand-out, while the inventory holds the same debt across restarts.
 */
#include "progression/lootbox/LootboxManager.h"

#include <cmath>

#include "economy/containers/Container.h"
#include "economy/inventory/Inventory.h"
#include "economy/store/Storefront.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONTransfer.h"
#include "progression/lootbox/LootboxOpenerDialog.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"

using namespace engine;

TW_REGISTER(LootboxManager) {
  r.field("rewardSelectors", &LootboxManager::rewardSelectors);
  r.field("multiRewardSelector", &LootboxManager::multiRewardSelector);
  r.field("multiRewardAmount", &LootboxManager::multiRewardAmount);
  r.field("minimumRewardAmountNeeded", &LootboxManager::minimumRewardAmountNeeded);
  r.field("minimumRewardAmountNotAvailable", &LootboxManager::minimumRewardAmountNotAvailable);
  r.field("openPrice", &LootboxManager::openPrice);
  r.field("priceDisplay", &LootboxManager::priceDisplay);
  r.field("lootboxVersionIndex", &LootboxManager::lootboxVersionIndex);
  r.field("startLootboxAnimationImmediately", &LootboxManager::startLootboxAnimationImmediately);
  r.field("accessLimitedWith", &LootboxManager::accessLimitedWith);
  r.field("giveCustomReward", &LootboxManager::giveCustomReward);
  r.field("lootBoxOpenComplete", &LootboxManager::lootBoxOpenComplete);
  r.field("purchaseStore", &LootboxManager::purchaseStore);
  r.field("purchaseItemId", &LootboxManager::purchaseItemId);
  r.field("purchaseInventory", &LootboxManager::purchaseInventory);
  r.method("purchaseOpen", &LootboxManager::purchaseOpen);
  r.method("openIfAccess", &LootboxManager::openIfAccess);
  r.method("open", &LootboxManager::open);
}

void LootboxManager::start() {
  // A price that is no finite amount of 0 or more would pay the player for opening.
  if (!std::isfinite(openPrice.amount) || openPrice.amount < 0) {
    Log::error(cat("LootboxManager: ", name(), " has the open price ", openPrice.amount, "; it is free"));
    openPrice.amount = 0;
  }
  if (Storefront* store = purchaseStore.get()) {
    // The listener holds a Ref instead of a raw this, so a call after this component is gone finds
    // null and does nothing.
    Ref<LootboxManager> self(this);
    _purchases = store->itemPurchasedEvent.addListener([self](ItemPtr item) {
      if (LootboxManager* m = self.get()) m->purchaseCompleted(std::move(item));
    });
  }
  // Bought before the app closed and never opened: the player still has it coming.
  if (Inventory* waiting = purchaseInventory.get(); waiting && !purchaseItemId.empty()) {
    // Two waiting chests raise pendingPurchases to 2 and call open twice; each hand-out then
    // removes one from the inventory.
    const int owed = waiting->getAmountOfItemsWithId(purchaseItemId);
    for (int n = 0; n < owed; ++n) {
      ++pendingPurchases;
      open();
    }
  }
}

void LootboxManager::onEnable() {
  if (CommodityValueDisplay* display = priceDisplay.get()) display->setTo(&openPrice);
}

void LootboxManager::onDestroy() { _purchases.reset(); }

void LootboxManager::purchaseOpen() {
  // The stock of rewards is tested before the price is taken, so the player does not pay for a
  // chest with too little left in it.
  if (!checkMinimumRewardAmount()) return;
  Ref<LootboxManager> self(this);
  // The chest opens only if the price was taken. The callback enters purchaseOpen from the top, so
  // a retry tests the rewards and takes the price again.
  if (openPrice.decFromTarget(true, OPEN_PLACEMENT, [self] {
        if (LootboxManager* m = self.get()) m->purchaseOpen();
      }))
    open();
}

void LootboxManager::openIfAccess() {
  if (!checkMinimumRewardAmount()) return;
  TimedAccess* gate = accessLimitedWith.get();
  // A gate that was never assigned means free access, but one that was assigned and has since
  // vanished must not, so the two cases are told apart here.
  if (accessLimitedWith.wasSet() && !gate) {
    Log::error(cat("LootboxManager: ", name(), " lost its gate; no free opening"));
    return;
  }
  if (!gate || gate->hasAccess()) open();
}

void LootboxManager::open() {
  LootboxOpenerDialog* dialog = LootboxOpenerDialog::i();
  if (!dialog) {
    Log::error(cat("LootboxManager: ", name(), " found no LootboxOpenerDialog; nothing opens"));
    return;
  }
  Ref<LootboxManager> self(this);
  dialog->show(
      [self] {
        if (LootboxManager* m = self.get()) m->giveContents();
      },
      lootboxVersionIndex, startLootboxAnimationImmediately);
}

void LootboxManager::purchaseCompleted(ItemPtr item) {
  // The store's event also reports other products; only an item with the configured id counts, and
  // an empty id matches nothing.
  if (!item || purchaseItemId.empty() || item->_idOrEmpty() != purchaseItemId) return;
  ++pendingPurchases;
  open();
}

// Each reward selector counts once if it can still give something, while the multi-reward selector
// adds its full number of possible containers. With 3 needed, selectors holding 2, 0 and 5 give 2,
// and a multi-reward selector holding 1 brings the total to 3, which passes. Otherwise the message
// box opens and the answer is false.
bool LootboxManager::checkMinimumRewardAmount() {
  if (minimumRewardAmountNeeded <= 0) return true;
  int available = 0;
  for (RandomContainerSelector& selector : rewardSelectors)
    if (selector.getPossibleContainerAmount() > 0) ++available;
  // Left out when no multi-rewards are drawn, since its containers could not reach the player.
  if (multiRewardAmount > 0) available += multiRewardSelector.getPossibleContainerAmount();
  if (available >= minimumRewardAmountNeeded) return true;
  minimumRewardAmountNotAvailable.open();
  return false;
}

// Runs as the dialog's callback, and its order matters: rewards first, then the gate and the
// purchase debt, then saving, and last the completion event, so that its listeners run after the
// changes have been written.
void LootboxManager::giveContents() {
  selectAndHandOutRewards();
  giveCustomReward.invoke();
  // The gate restarts after every hand-out, including chests that were paid for or bought.
  if (TimedAccess* gate = accessLimitedWith.get()) gate->startTiming();
  // The bought chest is spent only now that its rewards are the player's.
  if (pendingPurchases > 0) {
    --pendingPurchases;
    if (Inventory* waiting = purchaseInventory.get()) waiting->removeOneItemWith(purchaseItemId);
  }
  JSONComponent::writeAllChanged();
  lootBoxOpenComplete.invoke();
}

void LootboxManager::handOut(RandomContainerSelector& selector) {
  std::shared_ptr<CommonContainer> drawn = selector.getRandomContainer(true);
  // A selector with nothing to draw is passed over without an error, so a chest can give fewer
  // rewards than it has selectors.
  if (!drawn) return;
  if (ContainerOpener* opener = ContainerOpener::i())
    opener->openImmediately(drawn, std::string(CONTENTS_ANALYTICS_ID));
  else
    Log::error(cat("LootboxManager: ", name(), " found no ContainerOpener; a reward was not handed out"));
}

void LootboxManager::selectAndHandOutRewards() {
  for (RandomContainerSelector& selector : rewardSelectors) handOut(selector);
  // An amount of 0 or less draws nothing; otherwise each pass is a separate draw with its own call
  // to the container opener.
  for (int n = 0; n < multiRewardAmount; ++n) handOut(multiRewardSelector);
}
