#pragma once
// A chest: one reward drawn from each selector (and more from the multi-reward selector),
// opened for its in-game price, for free when its timed gate grants access, or when the store
// reports that the player bought it. The opener dialog plays the chest's look first; the
// rewards go through the container opener, each with its own result box.
#include <memory>
#include <string>
#include <vector>

#include "economy/displays/CommodityValueDisplay.h"
#include "economy/items/Item.h"
#include "economy/values/AutoCommodityValue.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "progression/rewards/RandomContainerSelector.h"
#include "ui/MessageBoxView.h"

class Inventory;
class Storefront;
class TimedAccess;

class LootboxManager : public engine::Behaviour {
  TW_CLASS(LootboxManager, engine::Behaviour)
public:
  static constexpr const char* OPEN_PLACEMENT = "LootboxOpen";
  static constexpr const char* CONTENTS_ANALYTICS_ID = "lootboxContents";

  std::vector<RandomContainerSelector> rewardSelectors;
  RandomContainerSelector multiRewardSelector;
  int multiRewardAmount = 0;
  // The least number of rewards still available; 0 or less: no test.
  int minimumRewardAmountNeeded = -1;
  MessageBoxView minimumRewardAmountNotAvailable;
  AutoCommodityValue openPrice;
  engine::Ref<CommodityValueDisplay> priceDisplay;
  int lootboxVersionIndex = 0;
  bool startLootboxAnimationImmediately = false;
  engine::Ref<TimedAccess> accessLimitedWith;
  engine::Event<> giveCustomReward;
  engine::Event<> lootBoxOpenComplete;

  // The purchase notification: the store that sells the chest, the id of its product, and the
  // inventory a bought chest waits in until its rewards are handed out. A chest still waiting
  // there at start (the app closed before it opened) opens then.
  engine::Ref<Storefront> purchaseStore;
  std::string purchaseItemId;
  engine::Ref<Inventory> purchaseInventory;

  void start() override;
  void onEnable() override;
  void onDestroy() override;

  // Opening for the in-game price.
  void purchaseOpen();
  // A free opening when the gate grants access.
  void openIfAccess();
  // Shows the opener dialog: no test, no price.
  void open();
  // The store's purchase notification: the chest bought opens as by open.
  void purchaseCompleted(ItemPtr item);
  bool checkMinimumRewardAmount();
  void giveContents();
  void selectAndHandOutRewards();

  // Bought chests whose rewards are still owed.
  int _pendingPurchases() const { return pendingPurchases; }

private:
  void handOut(RandomContainerSelector& selector);

  int pendingPurchases = 0;  // openings shown for a bought chest, not handed out yet
  engine::Subscription _purchases;
};
