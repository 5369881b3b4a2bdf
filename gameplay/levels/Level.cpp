/*
 * Reads a level's record with fallbacks and moves its progress through the states, keeping that
 * progress in the state of the level's item. Every change goes through the State setter, which
 * reports a rise, binds the level to an inventory item when it becomes owned, stores the value and
 * then tells the manager's listeners. RefreshState drives the setter from the unlock and owning
 * rules, while OwnLevel, PassLevel and UnPassLevel drive it directly. State values are compared as
 * numbers, so the enum must stay in ascending order of progress.
 */
#include "gameplay/levels/Level.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "gameplay/levels/LevelManager.h"
#include "services/Analytics.h"

Level::Level(ItemPtr item, int orderInJSON, LevelManager* manager) : _item(std::move(item)), _manager(manager) {
  SortKey.dataOrder = orderInJSON;
  SortKey.priorityOrder = _item ? _item->_data().getInt("order", 0) : 0;
}

std::string Level::Id() const { return _item ? _item->_idOrEmpty() : std::string(); }

std::optional<std::string> Level::Scene() const {
  if (!_item) return std::nullopt;
  return _item->_data().getString("scene");
}

std::optional<std::string> Level::Group() const {
  if (!_item) return std::nullopt;
  return _item->_data().getString("group");
}

// An empty group string counts as missing, so both land in the default group.
std::string Level::GroupOrDefault() const {
  auto group = Group();
  return group && !group->empty() ? *group : std::string(LevelManager::DefaultGroup);
}

// The record's own rule wins over the manager's default; with neither, the result is an empty
// string.
std::string Level::UnlockCondition() const {
  std::string fallback = _manager ? _manager->defaultUnlockCondition : std::string();
  return _item ? _item->_data().getString("unlockCondition", fallback) : fallback;
}

// Unlike the unlock rule, this one still has a fixed fallback when there is no manager.
std::string Level::OwningCondition() const {
  std::string fallback = _manager ? _manager->defaultOwningCondition : std::string(LevelManager::DefaultOwningRule);
  return _item ? _item->_data().getString("owningCondition", fallback) : fallback;
}

std::optional<std::string> Level::AmbientAudio() const {
  return _item ? _item->_data().getString("ambientAudio") : std::nullopt;
}
std::optional<std::string> Level::Title() const { return _item ? _item->_data().getString("title") : std::nullopt; }
std::optional<std::string> Level::Description() const {
  return _item ? _item->_data().getString("description") : std::nullopt;
}
std::optional<std::string> Level::InventoryPrefab() const {
  return _item ? _item->_data().getString("inventoryPrefab") : std::nullopt;
}
bool Level::Dynamic() const { return _item && _item->_data().getBool("dynamic", false); }

LevelState Level::State() const {
  const JSONParamizer* state = _item ? _item->_state() : nullptr;
  if (!state) return LevelState::LOCKED;
  // An item that has a state but no stored level state reads as OWNED, so holding the item is
  // enough to own the level.
  return LevelState(state->getInt(STATE_KEY, int(LevelState::OWNED)));
}

// The order of steps matters: binding comes before writing because it can replace _item with one
// that has a state, and the event comes last so that listeners read the stored value. A jump such
// as LOCKED to PASSED runs the unlock and the owning steps in one call, with one event.
void Level::State(LevelState value) {
  LevelState old = State();
  if (int(value) > int(old)) {
    std::string name(levelStateName(value));
    if (Analytics::hasInstance()) Analytics::i()->customEvent(engine::cat("LevelStateChangedTo_", name), "level", Id());
    if (atLeast(value, LevelState::UNLOCKED) && old == LevelState::LOCKED) announceUnlockedItems();
    if (atLeast(value, LevelState::OWNED) && !atLeast(old, LevelState::OWNED)) bindToInventoryItem();
    // Without an item state nothing is stored, but the event below is still sent.
    if (_item && _item->_hasState()) writeState(value);
    if (_manager) _manager->levelStateChangedEvent.invoke(this, value, old);
    return;
  }
  // The one permitted step down writes the value without analytics or the level event.
  if (value == LevelState::OWNED && old == LevelState::PASSED && _item && _item->_hasState()) writeState(value);
}

void Level::writeState(LevelState value) {
  // The manager's cache is dropped with every write, so listeners called afterwards don't get
  // answers from before the change.
  if (_manager) _manager->InvalidateCache();
  _item->_state()->setInt(STATE_KEY, int(value));
  _item->reportStateChange();
}

void Level::announceUnlockedItems() {
  if (!_manager) return;
  std::vector<ItemPtr> unlocked;
  // Index counts from 0 and the catalogs from 1: the level with Index 4 asks for the items of
  // level 5.
  for (auto& catalog : _manager->unlockableCatalogs)
    if (Catalog* c = catalog.get())
      for (ItemPtr& item : c->getItemsAvailableFromLevel(Index + 1)) unlocked.push_back(std::move(item));
  // One message view serves all items, so image and value display are set or cleared each time to
  // keep the previous item's content from showing.
  MessageBoxView& message = _manager->itemUnlockMessage;
  for (const ItemPtr& item : unlocked) {
    const JSONParamizerStatic& data = item->_data();
    message.fillTemplates("name", data.getString("title", ""), "openInfo", data.getString("openInfo", ""));
    std::string icon = data.getString("icon", "");
    if (icon.empty()) message.clearImage();
    else message.setImage(icon);
    message.clearValueDisplay();
    message.open();
  }
}

// Makes _item the inventory's own item: one already held under this id is adopted, otherwise one
// is added and the result adopted. If nothing can be added, _item may still have no state, which
// is why the setter checks again before writing.
void Level::bindToInventoryItem() {
  Inventory* inventory = _manager ? _manager->levelInventory.get() : nullptr;
  if (!inventory) {
    engine::Log::warning(engine::cat("Level: no level inventory to hold level ", Id()));
    return;
  }
  std::string id = Id();
  if (ItemPtr held = inventory->getItemWithId(id)) {
    _item = std::move(held);
    return;
  }
  if (!_item || _item->_isUnique()) {
    // An inventory item that has left the inventory: add its catalog prototype instead.
    Catalog* catalog = inventory->_referenceCatalog();
    ItemPtr prototype = catalog ? catalog->getItemWithId(id) : nullptr;
    if (!prototype) return;
    _item = prototype;
  }
  if (ItemPtr added = inventory->add(_item)) _item = std::move(added);
}

int Level::Stars() const {
  const JSONParamizer* state = _item ? _item->_state() : nullptr;
  return state ? state->getInt(STARS_KEY, 0) : 0;
}

// The event is sent even when the count is unchanged, and nothing happens for an item without a
// state.
void Level::Stars(int stars) {
  if (!_item || !_item->_hasState()) return;
  _item->_state()->setInt(STARS_KEY, stars);
  _item->reportStateChange();
  if (_manager) _manager->levelStarsChangedEvent.invoke(this, stars);
}

void Level::OwnLevel() {
  LevelState s = State();
  // The test keeps a PASSED level from being lowered, since the setter accepts PASSED to OWNED.
  if (s == LevelState::LOCKED || s == LevelState::UNLOCKED) State(LevelState::OWNED);
}

void Level::PassLevel() { State(LevelState::PASSED); }

void Level::UnPassLevel() {
  // The test keeps a lower level from being raised to OWNED by this call.
  if (State() == LevelState::PASSED) State(LevelState::OWNED);
}

bool Level::RefreshState() {
  if (!_manager) return false;
  // A change counts only when the stored state rose: a level outside the inventory cannot keep
  // UNLOCKED, and counting its raise would make every refresh pass again without end.
  LevelState before = State();
  if (State() == LevelState::LOCKED && LevelManager::ruleHolds(_manager->EvaluateCondition(this, UnlockCondition()))) {
    State(LevelState::UNLOCKED);
  }
  LevelState s = State();
  // Both lower states are accepted, so a level can go from LOCKED to OWNED in one refresh, even
  // when the UNLOCKED step was not stored.
  if ((s == LevelState::LOCKED || s == LevelState::UNLOCKED) && LevelManager::ruleHolds(_manager->EvaluateCondition(this, OwningCondition()))) {
    State(LevelState::OWNED);
  }
  bool rose = int(State()) > int(before);
  if (rose) _manager->MarkOneLevelStateChanged();
  return rose;
}

// Passing null clears only this level's own link; the Next of a former neighbour is left alone.
void Level::SetPreviousLevel(Level* previous) {
  Previous = previous;
  if (previous) previous->Next = this;
}
