#pragma once
// Decides what a reward source hands out: turns catalogs, fixed item containers and self-sizing
// commodity containers into one list, tells which of them the player can still get, and draws
// one by weighted chance, over all of them or within the lowest "order" group still available.
// A plain transferable object carried by its owner (sweepstake, lootbox, daily reward...).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Class.h"

class Catalog;
class CommonContainer;
class Inventory;
class Item;

class RandomContainerSelector {
  TW_CLASS(RandomContainerSelector, void)
public:
  // The highest order that can form an order group.
  static constexpr int MAX_ORDER_NUMBER = 101;

  // One rule that turns every item of a catalog into a container.
  class FillItemsFrom {
    TW_CLASS(FillItemsFrom, void)
  public:
    virtual ~FillItemsFrom() = default;
    // The catalog whose items become containers (and their source catalog).
    engine::Ref<Catalog> addAllItemsFrom;
    // Where the item containers deliver.
    engine::Ref<Inventory> addAllCatalogItemsTo;
    // Ids never added.
    std::vector<std::string> excludeIds;
    // Leave out reward items of collection sets that are still locked.
    bool excludeKombuLockedItems = false;
    // When not empty: leave out items whose data has this key.
    std::string excludeWithDataKey;
    // When not empty: add only items whose data has this key.
    std::string includeOnlyWithDataKey;
    // Copied into every container the rule makes.
    bool canBeDoubled = false;

    bool shouldBeExcluded(const Item& item) const;
  };

  virtual ~RandomContainerSelector() = default;

  std::vector<std::shared_ptr<ItemContainer>> addItems;
  std::vector<std::shared_ptr<AutoCommodityValueContainer>> addAutoValues;
  std::vector<std::shared_ptr<FillItemsFrom>> addItemsFrom;
  // Leave out catalog items that this content edition does not carry.
  bool limitItemsToVersion = true;
  // Leave out catalog items above the player's XP level.
  bool limitItemsToLevel = false;
  // Draw only within the lowest available order group.
  bool useOrders = false;
  // The one uniform value in [0, 1] a draw takes; the engine's shared generator when unset.
  std::function<float()> uniformValue;

  using ContainerList = std::vector<std::shared_ptr<CommonContainer>>;

  // Builds the list when none is cached, then draws; null when nothing can be drawn.
  std::shared_ptr<CommonContainer> getRandomContainer(bool includeAlwaysContainers);
  // The cached list, built first when none is cached.
  const ContainerList& getContainerList();
  // How many containers of the cached list the player can still get.
  int getPossibleContainerAmount();
  // Availability of one container (null counts as available).
  static bool canUserGet(CommonContainer* c);
  // Builds a fresh list and caches it.
  void rebuildCachedContainersList();
  // Appends the containers of one rule.
  void fillItemsFrom(const FillItemsFrom& rule, ContainerList& list);
  // The weighted draw over a list.
  virtual std::shared_ptr<CommonContainer> getWinningContainer(const ContainerList& containers,
                                                               bool includeAlwaysContainers);
  // The lowest available order 0..101; -1 when only order -1 is available; -2 when none.
  static int getLowestOrderNumberFromContainers(const ContainerList& containers);
  // The last rebuild left out at least one item for being above the XP level.
  bool _lastRebuildContainedExcludedItems() const { return lastRebuildContainedExcludedItems; }
  // Whether a list has been built.
  bool hasCachedList() const { return cached; }

private:
  ContainerList cachedContainersList;
  bool cached = false;
  bool lastRebuildContainedExcludedItems = false;
};
