/*
 * Turns catalog entries into collection sets and grants a set's rewards once its required parts
 * are owned. Reading matches each listed part by inventory name and item id to an item in that
 * inventory's reference catalog, and files it as required or reward. A change in a target
 * inventory then updates the record of seen ids and starts a coroutine, which a frame later opens
 * the missing rewards through ContainerOpener. The sets must be read before a lock question or a
 * scan means anything, so both start and IsKombuLocked make sure of that.
 */
#include "progression/rewards/KombuchaManager.h"

#include <cmath>

#include "economy/containers/ItemContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/RandomExt.h"
#include "progression/rewards/ContainerOpener.h"

using namespace engine;

TW_REGISTER(KombuchaManager) {
  r.field("setCatalog", &KombuchaManager::setCatalog);
  r.field("giveRewardItems", &KombuchaManager::giveRewardItems);
  r.field("targetInventories", &KombuchaManager::targetInventories);
  r.field("receivedRewardItemMessage", &KombuchaManager::receivedRewardItemMessage);
  r.field("rewardReceivedEvent", &KombuchaManager::rewardReceivedEvent);
  r.field("itemSelected", &KombuchaManager::itemSelected);
  r.field("itemRemoved", &KombuchaManager::itemRemoved);
  r.field("itemsRandomized", &KombuchaManager::itemsRandomized);
  r.field("itemsReseted", &KombuchaManager::itemsReseted);
  r.field("verbose", &KombuchaManager::verbose);
  r.method("InvokeScanForKombuRewards", &KombuchaManager::InvokeScanForKombuRewards);
  r.method("UpdateLastUnlockedItem", &KombuchaManager::UpdateLastUnlockedItem);
  r.method("ClearLastUnlock", &KombuchaManager::ClearLastUnlock);
  r.method("CheckInitialItems", &KombuchaManager::CheckInitialItems);
  r.method("Randomize", &KombuchaManager::Randomize);
  r.method("Reset", &KombuchaManager::Reset);
}

namespace {

constexpr const char* NEW_KEY = "new";

// The match is exact and case-sensitive: "reward" gives nullopt, and readPart then skips the part.
std::optional<KombuchaManager::KombuItemType> parseType(const std::string& name) {
  using T = KombuchaManager::KombuItemType;
  if (name == "Default") return T::Default;
  if (name == "Required") return T::Required;
  if (name == "Reward") return T::Reward;
  return std::nullopt;
}

// A missing key and a value that is not a string both read as empty text, so readPart needs no
// separate checks for them.
std::string textOf(const JSONNode& part, std::string_view key) {
  JSONNode v = part.get(key);
  return v.isString() ? v.stringValue() : std::string();
}

}  // namespace

// ---- parts and sets ------------------------------------------------------------------------

ItemPtr KombuchaManager::KombuItem::InventoryItem() const {
  // Looked up afresh on each call, so the answer follows the inventory. The member item is the
  // catalog's entry, while the result is the player's owned one.
  Inventory* inv = inventory.get();
  if (!inv || !item) return nullptr;
  return inv->getItemWithId(item->_idOrEmpty());
}

bool KombuchaManager::KombuItem::IsNew() const {
  ItemPtr owned = InventoryItem();
  if (!owned || !owned->_hasState()) return false;
  return owned->_state()->getBool(NEW_KEY, true);
}

void KombuchaManager::KombuItem::IsNew(bool isNew) {
  ItemPtr owned = InventoryItem();
  if (!owned || !owned->_hasState()) return;
  owned->_state()->setBool(NEW_KEY, isNew);
  owned->reportStateChange();
}

bool KombuchaManager::KombuSet::hasAllReqquiredItems() const {
  for (const KombuItem& part : requiredItems)
    if (!part.InventoryItem()) return false;
  return true;
}

// ---- reading -----------------------------------------------------------------------------

void KombuchaManager::start() {
  // The listeners hold a Ref instead of a bare this, so a callback that arrives once the manager
  // is gone finds null and does nothing.
  Ref<KombuchaManager> self(this);
  for (auto& ref : targetInventories)
    if (Inventory* inv = ref.get())
      _inventoryChanges.push_back(inv->inventoryChangedNotification.addListener([self] {
        if (KombuchaManager* m = self.get()) m->InvokeScanForKombuRewards();
      }));
  ensureSetsRead();
  CheckInitialItems();
  InvokeScanForKombuRewards();
  // Records the ids owned at start as seen. With a and b owned, both are inserted and b becomes
  // the last unlock, which is then cleared; a later c is reported as new.
  UpdateLastUnlockedItem();
  // What the player owned at start was not unlocked just now.
  lastUnlockedItem.reset();
}

void KombuchaManager::onDestroy() {
  _inventoryChanges.clear();
  SingletonBehaviour::onDestroy();
}

void KombuchaManager::ensureSetsRead() {
  // Random rewards may build their lists at their own start, before ours: the sets are read at
  // the first question, so a reward is locked from the first frame whatever the start order.
  if (_setsRead) return;
  // Set before the reading, so a question asked during it cannot start a second one. It also stays
  // set when the catalog is missing: the read is tried once, and without sets IsKombuLocked
  // answers false.
  _setsRead = true;
  readSets();
}

void KombuchaManager::readSets() {
  Catalog* catalog = setCatalog.get();
  if (!catalog) {
    Log::error(cat("KombuchaManager: ", gameObject()->name(), " has no set catalog; there are no collection sets"));
    return;
  }
  // Walks a copy of the list, so a change to the catalog's items during the reading cannot
  // invalidate the loop.
  for (const ItemPtr& setItem : std::vector<ItemPtr>(catalog->items)) {
    if (!setItem) continue;
    JSONNode parts = setItem->_data()._json().get("parts");
    if (!parts.isArray()) continue;
    // The set's level is the lowest level its parts may have; see readPart.
    int level = setItem->_availableFromLevel();
    if (level < 1) {
      Log::warning(cat("KombuchaManager: set ", setItem->_idOrEmpty(), " has the level ", level, "; reading it as 1"));
      level = 1;
    }
    // A second entry with the same id gets the existing set back, and its parts are appended to
    // that one.
    KombuSet* set = AddKombuSet(setItem);
    for (const JSONNode& part : parts.elements()) readPart(*set, level, part);
  }
}

void KombuchaManager::readPart(KombuSet& set, int setLevel, const JSONNode& part) {
  const std::string id = textOf(part, "id");
  const std::string inventoryName = textOf(part, "targetInventory");
  const std::string type = textOf(part, "type");
  if (verbose)
    Log::info(cat("Set ", set.setName, ", part: ", id, ", targetInventory: ", inventoryName, ", type: ", type));
  std::optional<KombuItemType> kind = parseType(type);
  if (!kind) {
    // One broken entry must not cost the player every other set.
    Log::error(cat("KombuchaManager: set ", set.setName, ", part ", id, " has the type \"", type,
                   "\", not Default, Required or Reward; the part is skipped"));
    return;
  }
  ItemPtr found;
  Inventory* foundIn = nullptr;
  // The search does not stop at a match: if several inventories share the name, or a catalog
  // repeats the id, the last match is used.
  for (auto& ref : targetInventories) {
    Inventory* inv = ref.get();
    if (!inv || inv->name() != inventoryName) continue;
    Catalog* source = inv->_referenceCatalog();
    if (!source) continue;
    for (const ItemPtr& candidate : source->items)
      if (candidate && candidate->_id() == id) {
        found = candidate;
        foundIn = inv;
      }
  }
  if (verbose && found)
    Log::info(cat("sourceItem: ", id, ", targetInventory: ", inventoryName, ", setId: ", set.setName));
  if (!found) {
    Log::error(cat("KombuchaManager: Item with ID ", id, " could not be found from Source Inventories"));
    return;
  }
  // Only ever raises the level: in a set of level 5, an item of level 3 becomes 5 and one of level
  // 8 stays 8. This changes the catalog's own item, so other readers of that catalog see it too.
  if (found->_availableFromLevel() < setLevel) found->_availableFromLevel(setLevel);
  // Default and Required parts both go to the required list, so a Default part must be owned as
  // well before the set is complete.
  AddKombuItem(found, foundIn, set.setName, *kind == KombuItemType::Reward);
}

KombuchaManager::KombuSet* KombuchaManager::AddKombuSet(const ItemPtr& setItem) {
  const std::string id = setItem ? setItem->_idOrEmpty() : std::string();
  if (KombuSet* existing = GetSetForID(id)) return existing;
  auto set = std::make_unique<KombuSet>();
  set->referenceItem = setItem;
  set->setName = id;
  if (setItem) set->setTitle = setItem->_data().getString("title");
  _kombuSets.push_back(std::move(set));
  return _kombuSets.back().get();
}

// The set must have been added before; an unknown set id or a null item is ignored without a log.
void KombuchaManager::AddKombuItem(const ItemPtr& item, Inventory* inventory, const std::string& setId, bool reward) {
  KombuSet* set = GetSetForID(setId);
  if (!set || !item) return;
  (reward ? set->rewardItems : set->requiredItems).push_back(KombuItem{Ref<Inventory>(inventory), item});
  if (verbose)
    Log::info(cat("Add '", item->_idOrEmpty(), " as ", reward ? "Reward" : "Required", " for kombu set ", setId));
}

// ---- lookups -----------------------------------------------------------------------------

std::vector<std::string> KombuchaManager::KombuSets() const {
  std::vector<std::string> ids;
  for (const auto& set : _kombuSets) ids.push_back(set->setName);
  return ids;
}

KombuchaManager::KombuSet* KombuchaManager::GetSetForID(const std::string& id) {
  for (auto& set : _kombuSets)
    if (set->setName == id) return set.get();
  return nullptr;
}

ItemPtr KombuchaManager::GetItemForId(const std::string& id) const {
  for (const auto& ref : targetInventories)
    if (Inventory* inv = ref.get())
      if (ItemPtr owned = inv->getItemWithId(id)) return owned;
  return nullptr;
}

KombuchaManager::KombuSet* KombuchaManager::GetSetOfReward(const Item& item) {
  const std::optional<std::string>& id = item._id();
  // Two empty optionals compare equal, so without this return an item with no id would match a
  // catalog item with no id.
  if (!id) return nullptr;
  for (auto& set : _kombuSets)
    for (const KombuItem& part : set->rewardItems)
      if (part.item && part.item->_id() == id) return set.get();
  return nullptr;
}

// Sets are tried in reading order, and rewards come before required parts only within one set. An
// item required in the first set and rewarded in the second gives the first.
KombuchaManager::KombuSet* KombuchaManager::GetSetContainingItem(const Item& item) {
  const std::optional<std::string>& id = item._id();
  if (!id) return nullptr;
  for (auto& set : _kombuSets)
    for (const auto* list : {&set->rewardItems, &set->requiredItems})
      for (const KombuItem& part : *list)
        if (part.item && part.item->_id() == id) return set.get();
  return nullptr;
}

// With giveRewardItems on, a reward item stays locked even after its set was rewarded. With it
// off, the lock opens as soon as the required items are owned, and closes again if one is lost.
bool KombuchaManager::IsKombuLocked(const Item& item) {
  ensureSetsRead();
  KombuSet* set = GetSetOfReward(item);
  if (!set) return false;
  // Handed out automatically, a reward comes only from its set.
  if (giveRewardItems) return true;
  return !set->hasAllReqquiredItems();
}

// ---- rewards -----------------------------------------------------------------------------

void KombuchaManager::InvokeScanForKombuRewards() {
  UpdateLastUnlockedItem();
  CheckInitialItems();
  if (giveRewardItems && gameObject()->activeInHierarchy()) startCoroutine(ScanForKombuRewards());
}

Routine KombuchaManager::ScanForKombuRewards() {
  // The wait moves the granting out of the inventory callback that asked for the scan. Several
  // scans may be pending; after the wait each runs through without pausing, so a later one finds
  // the sets already marked.
  co_await WaitFrames{1};
  // Goes by index because opening a container runs listeners, and a set added by one of them could
  // move the vector's storage.
  for (size_t s = 0; s < _kombuSets.size(); ++s) {
    KombuSet* set = _kombuSets[s].get();
    if (set->hasBeenRewarded || !set->hasAllReqquiredItems()) continue;
    ContainerOpener* opener = ContainerOpener::i();
    if (!opener) {
      // The set stays unrewarded: the next scan with an opener grants it.
      Log::error(cat("KombuchaManager: no ContainerOpener in the scene; the rewards of set ", set->setName, " wait"));
      break;
    }
    for (const KombuItem& reward : std::vector<KombuItem>(set->rewardItems)) {
      Inventory* inv = reward.inventory.get();
      // Owned rewards are passed over: with A owned and B missing, only B is opened. This matters
      // because hasBeenRewarded starts false in each new manager, so a complete set comes through
      // here again.
      if (!inv || !reward.item || reward.InventoryItem()) continue;
      auto container = std::make_shared<ItemContainer>();
      container->setContent(reward.item->_idOrEmpty(), inv->_referenceCatalog(), inv);
      opener->openImmediately(container, std::string("KombuRewardReceived"), nullptr, &receivedRewardItemMessage);
      NotifyRewardUnlocked(reward.item);
    }
    // Marked even when no reward was left to open, so later scans skip the set.
    set->hasBeenRewarded = true;
  }
  // Picks up rewards that have just entered the inventories, so one of them can become the last
  // unlocked item.
  UpdateLastUnlockedItem();
}

void KombuchaManager::NotifyRewardUnlocked(const ItemPtr& rewardItem) {
  if (!rewardItem) return;
  if (verbose) Log::info(cat("Unlock kombu reward ", rewardItem->_idOrEmpty()));
  rewardReceivedEvent.invoke(rewardItem);
}

// ---- seen and new items ------------------------------------------------------------------

void KombuchaManager::UpdateLastUnlockedItem() {
  for (const auto& ref : targetInventories) {
    Inventory* inv = ref.get();
    if (!inv) continue;
    for (const ItemPtr& owned : inv->items) {
      if (!owned || !owned->_id()) continue;
      // insert reports true only for an id not seen before, and the last such id in inventory
      // order stays. With a seen and a, b, c owned, the result is c. Ids are never removed, so an
      // item lost and regained does not count again.
      if (_unlockedItems.insert(*owned->_id()).second) lastUnlockedItem = *owned->_id();
    }
  }
}

void KombuchaManager::CheckInitialItems() {
  for (const auto& ref : targetInventories) {
    Inventory* inv = ref.get();
    if (!inv || inv->items.empty() || !inv->items.front()) continue;
    // The first item is what the pet starts in: never news to the player.
    if (JSONParamizer* state = inv->items.front()->_state()) state->setBool(NEW_KEY, false);
  }
}

// ---- outfit actions ----------------------------------------------------------------------

void KombuchaManager::Randomize() {
  for (const auto& ref : targetInventories) {
    Inventory* inv = ref.get();
    if (!inv || inv->items.empty()) continue;
    const int count = int(inv->items.size());
    // The first item's data holds its own chance of being picked; a missing value reads as 0,
    // which means no special treatment.
    float p = inv->items.front() ? inv->items.front()->_data().getFloat("specialProbability", 0) : 0;
    // The isfinite test is needed for NaN, which passes both range comparisons. Inside this branch
    // the first item exists, since p is 0 without one.
    if (!std::isfinite(p) || p < 0 || p > 1) {
      Log::warning(cat("KombuchaManager: specialProbability ", p, " of ", inv->items.front()->_idOrEmpty(),
                       " is not between 0 and 1; reading it as 0"));
      p = 0;
    }
    int index;
    // At 0 the first item takes part in the draw like the others. Otherwise it wins with chance p
    // and the rest share what remains: with p 0.7 and four items, the other three split 0.3.
    if (p == 0) {
      index = RandomExt::randomIndexForArray(count);
    } else {
      float r = Random::global().value();
      // With a single item there is no other index to draw, so it is taken whatever r is.
      index = (r <= p || count == 1) ? 0 : RandomExt::randomIndexForArrayButNot(count, 0);
    }
    inv->setActiveItem(inv->items[size_t(index)]);
  }
  itemsRandomized.invoke();
}

// Puts the first item of each inventory back on, the same one CheckInitialItems treats as the
// starting item. The event is raised once at the end, even if the inventories were empty.
void KombuchaManager::Reset() {
  for (const auto& ref : targetInventories) {
    Inventory* inv = ref.get();
    if (!inv || inv->items.empty()) continue;
    inv->setActiveItem(inv->items.front());
  }
  itemsReseted.invoke();
}
