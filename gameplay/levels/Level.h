#pragma once
// One level: an item of the level catalog. Its record names the scene, the group, the place in
// the lists, the two rules and the texts; its progress (state and stars) lives in the state of
// its item in the level inventory. A level whose item is not in the inventory reads LOCKED.
// States only rise, except PASSED back to OWNED (UnPassLevel).
#include <optional>
#include <string>

#include "economy/items/Item.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gameplay/levels/LevelSortKey.h"
#include "gameplay/levels/LevelState.h"

class LevelManager;

class Level {
public:
  // State keys of the level's item.
  static constexpr const char* STATE_KEY = "level_State";
  static constexpr const char* STARS_KEY = "level_Stars";

  // Wraps the item; the sort key is (orderInJSON, the record's "order"). Without a manager the
  // rules, the inventory and the events are out of reach (the state still reads and writes).
  Level(ItemPtr item, int orderInJSON, LevelManager* manager = nullptr);
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  LevelSortKey SortKey;                  // place in every ordered list
  engine::Ref<engine::GameObject> Root;  // the level scene's root object while it is loaded
  Level* Previous = nullptr;             // neighbour in the group "default" (none elsewhere)
  Level* Next = nullptr;                 // neighbour in the group "default" (none elsewhere)
  int Index = 0;                         // position in the group "default"; 0 in other groups

  // The level's item: the inventory's once the level is owned, else the catalog prototype.
  const ItemPtr& item() const { return _item; }
  std::string Id() const;
  std::optional<std::string> Scene() const;
  // The record's "group" as stored (none when missing); GroupOrDefault maps missing and empty to "default".
  std::optional<std::string> Group() const;
  std::string GroupOrDefault() const;
  std::string UnlockCondition() const;
  std::string OwningCondition() const;
  std::optional<std::string> AmbientAudio() const;
  std::optional<std::string> Title() const;
  std::optional<std::string> Description() const;
  std::optional<std::string> InventoryPrefab() const;
  bool Dynamic() const;
  // PASSED.
  bool HasCompleted() const { return int(State()) > 7; }

  LevelState State() const;
  // Raises the state (or lowers PASSED to OWNED); anything else does nothing.
  void State(LevelState value);
  int Stars() const;
  // Writes the count when the item has a state (keeping the best is the caller's test).
  void Stars(int stars);

  // LOCKED or UNLOCKED becomes OWNED.
  void OwnLevel();
  void PassLevel();
  // PASSED becomes OWNED, without any event.
  void UnPassLevel();
  // Re-evaluates the unlock and owning rules; true when the stored state rose.
  bool RefreshState();

  void SetItem(ItemPtr item) { _item = std::move(item); }
  // Sets Previous, and the previous level's Next to this level.
  void SetPreviousLevel(Level* previous);
  void SetIndex(int index) { Index = index; }

private:
  void writeState(LevelState value);
  void announceUnlockedItems();
  void bindToInventoryItem();

  ItemPtr _item;
  LevelManager* _manager = nullptr;
};
