#pragma once
// Collection sets of the pet's outfits: each set names required items and reward items. The
// manager reads the sets from a catalog at start, watches the outfit inventories, hands a
// complete set's reward items out through the container opener, keeps reward items locked
// until then (so random rewards skip them), marks owned items as new until worn, remembers the
// item unlocked last (for the collection screen) and offers a random outfit and a reset.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/Item.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class KombuchaManager : public SingletonBehaviour<KombuchaManager> {
  TW_CLASS(KombuchaManager, engine::Behaviour)
public:
  enum class KombuItemType : int32_t { Default = 0, Required = 1, Reward = 2 };

  // One part of a set: a catalog item and the inventory that owns items of its kind.
  struct KombuItem {
    engine::Ref<Inventory> inventory;
    ItemPtr item;
    // The owned item with the same id; null when not owned.
    ItemPtr InventoryItem() const;
    // The owned item is new (its state "new", true when missing); false when not owned.
    bool IsNew() const;
    void IsNew(bool isNew);
  };

  struct KombuSet {
    ItemPtr referenceItem;
    std::string setName;
    std::optional<std::string> setTitle;
    std::vector<KombuItem> requiredItems, rewardItems;
    bool hasBeenRewarded = false;
    // Every required item is owned (a set without any is complete).
    bool hasAllReqquiredItems() const;
  };

  using RewardReceivedEvent = engine::Event<ItemPtr>;

  engine::Ref<Catalog> setCatalog;
  bool giveRewardItems = true;
  std::vector<engine::Ref<Inventory>> targetInventories;
  MessageBoxView receivedRewardItemMessage;
  RewardReceivedEvent rewardReceivedEvent;
  engine::Event<> itemSelected, itemRemoved, itemsRandomized, itemsReseted;
  bool verbose = false;

  void start() override;
  void onDestroy() override;

  // The set ids, in reading order.
  std::vector<std::string> KombuSets() const;
  KombuSet* GetSetForID(const std::string& id);
  ItemPtr GetItemForId(const std::string& id) const;
  KombuSet* GetSetOfReward(const Item& item);
  bool IsReward(const Item& item) { return GetSetOfReward(item) != nullptr; }
  KombuSet* GetSetContainingItem(const Item& item);
  bool IsKombuLocked(const Item& item);

  // Appends a set for the catalog item (or gives the one already read under its id).
  KombuSet* AddKombuSet(const ItemPtr& setItem);
  void AddKombuItem(const ItemPtr& item, Inventory* inventory, const std::string& setId, bool reward);

  void InvokeScanForKombuRewards();
  // Grants, a frame later, the missing reward items of every complete set not rewarded yet.
  engine::Routine ScanForKombuRewards();
  void NotifyRewardUnlocked(const ItemPtr& rewardItem);
  void UpdateLastUnlockedItem();
  void ClearLastUnlock() { lastUnlockedItem.reset(); }
  void CheckInitialItems();
  void Randomize();
  void Reset();

  const std::optional<std::string>& LastUnlockedItem() const { return lastUnlockedItem; }
  // Owned item ids seen so far.
  const std::set<std::string>& unlockedItems() const { return _unlockedItems; }

private:
  void ensureSetsRead();
  void readSets();
  void readPart(KombuSet& set, int setLevel, const engine::JSONNode& part);

  // The sets in reading order; held by pointer, so the ones handed out stay put.
  std::vector<std::unique_ptr<KombuSet>> _kombuSets;
  std::set<std::string> _unlockedItems;
  std::optional<std::string> lastUnlockedItem;
  std::vector<engine::Subscription> _inventoryChanges;
  bool _setsRead = false;
};
