/*
 * Turns the records of the level catalog into linked, sorted levels, evaluates their rules and
 * moves level scenes in and out. _catalogOrder owns the levels; the id map, the sorted lists, the
 * group cache and _activeLevel hold plain pointers into it, so BuildLevels replaces them together.
 * Inventory changes only set a flag, and update does the refreshing and starts a queued load. A
 * load passes from loadLevelWith through UnloadLevel to LevelLoader and comes back in
 * completeLoad, with _state deciding whether a request starts or waits.
 */
#include "gameplay/levels/LevelManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/levels/LevelDetailsBase.h"
#include "gameplay/levels/LevelLoader.h"
#include "ui/InGameNotificator.h"
#include "ui/SettingsManager.h"

using engine::Log;
using engine::cat;

TW_REGISTER(LevelManager) {
  r.field("levelRootObjectName", &LevelManager::levelRootObjectName);
  r.field("defaultLevelId", &LevelManager::defaultLevelId);
  r.field("defaultUnlockCondition", &LevelManager::defaultUnlockCondition);
  r.field("defaultOwningCondition", &LevelManager::defaultOwningCondition);
  r.field("levelInventory", &LevelManager::levelInventory);
  r.field("loadFirstLevelOnStart", &LevelManager::loadFirstLevelOnStart);
  r.field("selectAndLoadFirstUnpassedLevelOnStart", &LevelManager::selectAndLoadFirstUnpassedLevelOnStart);
  r.field("switchUICameraToLevelCamera", &LevelManager::switchUICameraToLevelCamera);
  r.field("uiCanvas", &LevelManager::uiCanvas);
  r.field("firstLevelLoadStartedEvent", &LevelManager::firstLevelLoadStartedEvent);
  r.field("levelLoadedEvent", &LevelManager::levelLoadedEvent);
  r.field("firstLevelLoadedEvent", &LevelManager::firstLevelLoadedEvent);
  r.field("levelStarsChangedEvent", &LevelManager::levelStarsChangedEvent);
  r.field("dynamicLevelGenerator", &LevelManager::dynamicLevelGenerator);
  r.field("unlockableCatalogs", &LevelManager::unlockableCatalogs);
  r.field("itemUnlockMessage", &LevelManager::itemUnlockMessage);
  r.field("debug", &LevelManager::debug);
  r.method("RefreshAllLevels", &LevelManager::RefreshAllLevels);
  r.method("LoadInitialLevel", &LevelManager::LoadInitialLevel);
  r.method("LoadNextLevel", &LevelManager::LoadNextLevel);
  r.method("ReloadLevel", &LevelManager::ReloadLevel);
  r.method("OnLocationInventoryChanged", &LevelManager::OnLocationInventoryChanged);
}

namespace {
// Gives GetLevelsForGroup a list with static lifetime, so that it can return a reference even when
// there are no levels.
const std::vector<Level*>& noLevels() {
  static const std::vector<Level*> none;
  return none;
}
}  // namespace

// The comparison is strict and false for NaN, so 0, negative values, NaN and the smallest double
// itself all fail, while the 1.0 of a rule function holds.
bool LevelManager::ruleHolds(double value) { return value > std::numeric_limits<double>::denorm_min(); }

// ---------------------------------------------------------------- start and frames

void LevelManager::start() {
  // The names must be registered before RefreshAllLevels, and the levels built before it too, as
  // the rules are read against both.
  RegisterRuleVocabulary();
  _state = LoadState::LevelNotLoaded;
  _activeGroup = DefaultGroup;
  BuildLevels();
  try {
    RefreshAllLevels();
  } catch (const ExpressionParser::ParseException& e) {
    // A malformed rule ends this refresh early, but the inventory listener and the initial load
    // below still follow.
    Log::error(cat("LevelManager: a level rule is malformed: ", e.what()));
  }
  listenToInventory();
  if (loadFirstLevelOnStart) LoadInitialLevel();
}

void LevelManager::update() {
  // A listener or a state change may set the flag again during a round, so the work is repeated,
  // but at most 11 times a frame; what is left waits for the next frame.
  for (int i = 0; i < 11 && _needRefreshLevels; ++i) {
    // Cleared before the refresh, so that a change arriving during it is kept for another round.
    _needRefreshLevels = false;
    try {
      RefreshAllLevels();
    } catch (const ExpressionParser::ParseException& e) {
      Log::error(cat("LevelManager: a level rule is malformed: ", e.what()));
    }
    _levelListUpdateNotification.invoke();
  }
  if (_queued && _state != LoadState::LevelLoading) {
    QueuedLoad next = *_queued;
    // Emptied before the load starts, since listeners called from it may queue a new request,
    // which a later reset would erase.
    _queued.reset();
    // An empty id stands for a request without a level and is passed on as null, which loads the
    // first level; an id that is no longer known drops the request.
    Level* level = next.levelId.empty() ? nullptr : GetLevelForId(next.levelId);
    if (!next.levelId.empty() && !level)
      Log::warning(cat("LevelManager: the queued level ", next.levelId, " is no longer in the level list"));
    else loadLevelWith(level, next.first);
  }
}

void LevelManager::listenToInventory() {
  _inventoryListener.reset();
  Inventory* inventory = levelInventory.get();
  if (!inventory) return;
  // The listener holds a Ref instead of this and checks it on each call, so a notification after
  // the manager is destroyed does nothing.
  engine::Ref<LevelManager> self(this);
  _inventoryListener = inventory->inventoryChangedNotification.addListener([self] {
    if (LevelManager* m = self.get()) m->OnLocationInventoryChanged();
  });
}

// ---------------------------------------------------------------- the model

void LevelManager::RegisterRuleVocabulary() {
  // Rules parsed earlier were built with the earlier registrations, so they are parsed again when
  // next used.
  _parsedRules.clear();
  _parser.AddFunc("LevelOwned", [this](const std::vector<double>& a) { return levelFunction(a, LevelState::OWNED, "LevelOwned"); });
  _parser.AddFunc("LevelUnlocked",
                  [this](const std::vector<double>& a) { return levelFunction(a, LevelState::UNLOCKED, "LevelUnlocked"); });
  _parser.AddFunc("LevelPassed", [this](const std::vector<double>& a) { return levelFunction(a, LevelState::PASSED, "LevelPassed"); });
  // Given as a function because the answer depends on the level EvaluateCondition has set, and one
  // parsed rule serves several levels.
  _parser.AddConst("IsFirstLevel", [this] { return isFirstLevel() ? 1.0 : 0.0; });
  _parser.AddConst("LevelIndexFirst", [] { return double(LevelIndexFirst); });
  _parser.AddConst("LevelIndexPrevious", [] { return double(LevelIndexPrevious); });
  _parser.AddConst("LevelIndexNext", [] { return double(LevelIndexNext); });
  _parser.AddConst("LevelIndexLast", [] { return double(LevelIndexLast); });
  _parser.AddConst("LevelIndexCurrent", [] { return double(LevelIndexCurrent); });
}

// Destroys every earlier Level, so no Level pointer may be kept across a call. That is why load
// requests in LevelLoader and in the queue carry ids.
void LevelManager::BuildLevels() {
  _activeLevel = nullptr;
  _currentLevelInParser = nullptr;
  _catalogOrder.clear();
  _levels.clear();
  _sortedLevels.clear();
  _sortedGroupKeys.clear();
  _groupCache.clear();
  Inventory* inventory = levelInventory.get();
  Catalog* catalog = inventory ? inventory->_referenceCatalog() : nullptr;
  if (!catalog) {
    Log::warning("LevelManager: no level inventory with a catalog; there are no levels");
    return;
  }
  // Counts only the records that become levels: for the records A, null, B, A, level A gets 0 and
  // B gets 1.
  int position = 0;
  for (const ItemPtr& prototype : catalog->_items()) {
    if (!prototype) continue;
    std::string id = prototype->_idOrEmpty();
    if (_levels.count(id)) {
      Log::error(cat("LevelManager: the level catalog holds the id '", id, "' twice; the later record is left out"));
      continue;
    }
    // The level works on the item the inventory holds for this id; the catalog's prototype stands
    // in until there is one.
    ItemPtr held = inventory->getItemWithId(id);
    auto level = std::make_unique<Level>(held ? held : prototype, position++, this);
    Level* raw = level.get();
    _catalogOrder.push_back(std::move(level));
    _levels.emplace(id, raw);
    _sortedGroupKeys[raw->GroupOrDefault()].push_back(raw);
    _sortedLevels.push_back(raw);
  }
  // std::sort promises no order between equal keys, so only differing SortKeys fix the order of
  // two levels.
  auto bySortKey = [](const Level* a, const Level* b) { return a->SortKey < b->SortKey; };
  std::sort(_sortedLevels.begin(), _sortedLevels.end(), bySortKey);
  for (auto& [group, list] : _sortedGroupKeys) std::sort(list.begin(), list.end(), bySortKey);
  Level* previous = nullptr;
  int index = 0;
  // Only the "default" group is linked and numbered here. SortKeys 10, 30, 20 give the indexes 0,
  // 2, 1, and the first level's previous level is null.
  for (Level* level : GetLevelsForDefaultGroup()) {
    level->SetPreviousLevel(previous);
    level->SetIndex(index++);
    previous = level;
  }
}

const std::vector<Level*>& LevelManager::GetLevelsForGroup(const std::string& group) const {
  auto it = _sortedGroupKeys.find(group);
  // An unknown group falls back to "default", and only if that is missing too is the empty list
  // returned.
  if (it == _sortedGroupKeys.end()) it = _sortedGroupKeys.find(DefaultGroup);
  return it == _sortedGroupKeys.end() ? noLevels() : it->second;
}

Level* LevelManager::GetLevelForId(const std::string& id) const {
  auto it = _levels.find(id);
  return it == _levels.end() ? nullptr : it->second;
}

Level* LevelManager::GetLevelForItem(const Item* item) const { return item ? GetLevelForId(item->_idOrEmpty()) : nullptr; }

Level* LevelManager::SelectedLevel() const {
  Inventory* inventory = levelInventory.get();
  if (!inventory) return nullptr;
  ItemPtr active = inventory->_activeItem();
  return active ? GetLevelForItem(active.get()) : nullptr;
}

// Compares each level's Index, not its place in the list, so the two need not agree.
Level* LevelManager::GetLevelForIndex(const std::string& group, int index) const {
  for (Level* level : GetLevelsForGroup(group))
    if (level->Index == index) return level;
  return nullptr;
}

// Finds the level by address in catalog order, which can differ from the sorted order that Index
// follows.
int LevelManager::GetLevelIndex(const Level* level) const {
  for (size_t i = 0; i < _catalogOrder.size(); ++i)
    if (_catalogOrder[i].get() == level) return int(i);
  return -1;
}

Level* LevelManager::FirstLevel(const std::string& group) const {
  const auto& list = GetLevelsForGroup(group);
  return list.empty() ? nullptr : list.front();
}

// These queries go through the cache and may fill it, which is why they are not const.
Level* LevelManager::LastLevel(const std::string& group) { return GetCachedData(group).lastLevel; }
Level* LevelManager::FirstLockedLevel(const std::string& group) { return GetCachedData(group).firstLocked; }
Level* LevelManager::LastUnlockedLevel(const std::string& group) { return GetCachedData(group).lastUnlocked; }
bool LevelManager::HasAllLevelsBeenUnlocked(const std::string& group) { return GetCachedData(group).allUnlocked; }
bool LevelManager::HasAllLevelsBeenPassed() { return GetCachedData(DefaultGroup).allPassed; }

void LevelManager::SetAllLevelsPassed(bool onlyDefault) {
  // Copied: passing a level may bind it to a new item, never reorder, but stay safe anyway.
  std::vector<Level*> list = onlyDefault ? GetLevelsForDefaultGroup() : GetAllLevels();
  for (Level* level : list)
    if (int(level->State()) < int(LevelState::PASSED)) level->PassLevel();
}

int LevelManager::GetTotalStars() const {
  int total = 0;
  for (Level* level : _sortedLevels) total += level->Stars();
  return total;
}

// For a group without levels this gives the total of "default", not 0, because GetLevelsForGroup
// falls back to it.
int LevelManager::GetTotalStarsForGroup(const std::string& group) const {
  int total = 0;
  for (Level* level : GetLevelsForGroup(group)) total += level->Stars();
  return total;
}

// The reference points into the cache map and its contents change when the group is computed
// again, so copy the data before evaluating rules or changing states.
const LevelManager::LevelGroupCacheData& LevelManager::GetCachedData(const std::string& group) {
  CacheLevelGroupData(group, true);
  return _groupCache[group];
}

// With checkOnly a valid entry is kept; without it the entry is always computed again. For the
// states UNLOCKED, UNLOCKED, LOCKED, LOCKED, lastUnlocked is the second level, firstLocked the
// third and lastLevel the fourth, and both flags are false.
void LevelManager::CacheLevelGroupData(const std::string& group, bool checkOnly) {
  LevelGroupCacheData& entry = _groupCache[group];
  if (entry.cacheValid && checkOnly) return;
  entry = LevelGroupCacheData{};
  // Both flags start true and are only ever cleared, so with no levels at all everything counts as
  // unlocked and passed.
  entry.allUnlocked = true;
  entry.allPassed = true;
  for (Level* level : GetLevelsForGroup(group)) {
    LevelState s = level->State();
    if (atLeast(s, LevelState::UNLOCKED)) entry.lastUnlocked = level;
    if (s == LevelState::LOCKED) {
      if (!entry.firstLocked) entry.firstLocked = level;
      entry.allUnlocked = false;
    }
    if (s != LevelState::PASSED) entry.allPassed = false;
    entry.lastLevel = level;
  }
  entry.cacheValid = true;
}

// Entries are marked, not erased, so references to them stay usable; their level pointers are out
// of date until GetCachedData fills them again.
void LevelManager::InvalidateCache() {
  for (auto& [group, entry] : _groupCache) entry.cacheValid = false;
}

// False when no level is being evaluated; otherwise the missing Previous link decides, not the
// Index.
bool LevelManager::isFirstLevel() {
  bool first = _currentLevelInParser && !_currentLevelInParser->Previous;
  if (debug && _currentLevelInParser)
    Log::info(cat("LevelManager: ", _currentLevelInParser->Id(), " previous is null? ", first ? "True" : "False"));
  return first;
}

// Answers LevelOwned, LevelUnlocked and LevelPassed, which differ only in the floor. Take the
// default owning rule for a second level whose first level is PASSED: IsFirstLevel gives 0, then
// LevelPassed gets -4, follows Previous and returns 1, so the rule holds.
double LevelManager::levelFunction(const std::vector<double>& args, LevelState floor, const char* /*name*/) {
  // Only the first argument counts, cut towards zero: 2.9 means index 2, -1.7 means -1, the
  // current level, and no argument means index 0.
  const double wanted = args.empty() ? 0.0 : std::trunc(args.front());
  // Not a number, an infinity or beyond int names no level (and would not convert to int).
  if (!(wanted >= double(std::numeric_limits<int>::min()) && wanted <= double(std::numeric_limits<int>::max()))) {
    if (debug) Log::info(cat("LevelManager: No level at index ", wanted, ", result: 0"));
    return 0.0;
  }
  const int index = int(wanted);
  Level* level = nullptr;
  switch (index) {
    case LevelIndexFirst: {
      const auto& list = GetLevelsForActiveGroup();
      // With no levels at all, the first level counts as having reached the state, while the other
      // indexes give 0.
      if (list.empty()) return 1.0;
      level = list.front();
      break;
    }
    // Previous and next are relative to the level whose rule is evaluated, so at either end of the
    // chain the result is 0.
    case LevelIndexPrevious: level = _currentLevelInParser ? _currentLevelInParser->Previous : nullptr; break;
    case LevelIndexNext: level = _currentLevelInParser ? _currentLevelInParser->Next : nullptr; break;
    case LevelIndexLast: {
      // Copied out: the evaluation must not hold a reference into the cache map.
      LevelGroupCacheData data = GetCachedData(_activeGroup);
      level = data.lastLevel;
      break;
    }
    case LevelIndexCurrent: level = _currentLevelInParser; break;
    default: level = GetLevelForIndex(_activeGroup, index); break;
  }
  if (!level) {
    if (debug) Log::info(cat("LevelManager: No level at index ", index, ", result: 0"));
    return 0.0;
  }
  double result = atLeast(level->State(), floor) ? 1.0 : 0.0;
  if (debug)
    Log::info(cat("LevelManager: ", level->Id(), " state is >= ", levelStateName(floor), "? ", result));
  return result;
}

// Rules are cached by their text, so levels with the same rule share one parsed expression and get
// their own value through _currentLevelInParser.
double LevelManager::EvaluateCondition(Level* level, const std::string& expression) {
  if (expression.empty()) {
    if (debug) Log::warning(cat("LevelManager: Empty expression in level ", level ? level->Id() : std::string()));
    return 0.0;
  }
  // Must be set before Value(), because IsFirstLevel and the relative level indexes read it.
  _currentLevelInParser = level;
  auto it = _parsedRules.find(expression);
  if (it == _parsedRules.end()) {
    // If parsing throws, nothing is stored, so a malformed rule throws again at every evaluation.
    it = _parsedRules.emplace(expression, _parser.EvaluateExpression(expression)).first;
    // Runs only when the rule text is first parsed, so the warning appears once per text and names
    // the level that came first.
    for (const std::string& name : UnknownRuleNames(expression))
      Log::warning(cat("LevelManager: the rule '", expression, "' of level ", level ? level->Id() : std::string(),
                       " names '", name, "', which is no rule function or constant; the rule reads it wrongly"));
  }
  double value = it->second->Value();
  if (debug)
    Log::info(cat("LevelManager: Result of ", expression, " for level ", level ? level->Id() : std::string(), " is ", value));
  return value;
}

std::vector<std::string> LevelManager::UnknownRuleNames(const std::string& expression) {
  std::set<std::string> names;
  if (expression.empty()) return {};
  _parser.EvaluateExpression(expression);  // a malformed rule raises here
  // Read from the text: the evaluator keeps an unknown name as a parameter, but an unknown
  // function name before brackets it drops without a trace (the brackets' value is used).
  auto nameChar = [](char c) {
    // The cast is needed because std::isalnum is undefined for negative char values; bytes from
    // 0x80 up count as name characters, so a UTF-8 name stays in one piece.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
  };
  for (size_t i = 0; i < expression.size();) {
    if (!nameChar(expression[i])) {
      ++i;
      continue;
    }
    // A dot can continue a token but not start one, so 1.5 is read as a single number.
    size_t end = i;
    while (end < expression.size() && (nameChar(expression[end]) || expression[end] == '.')) ++end;
    std::string token = expression.substr(i, end - i);
    i = end;
    if (std::isdigit(static_cast<unsigned char>(token[0]))) continue;  // a number
    // For "LevelPased(2)||IsFirstLevel" the 2 was skipped as a number and IsFirstLevel is
    // registered, so only LevelPased is collected; the set drops repeats and sorts the names.
    if (!_parser.HasFunc(token) && !_parser.HasConst(token)) names.insert(token);
  }
  return {names.begin(), names.end()};
}

// ---------------------------------------------------------------- refreshing

void LevelManager::RefreshAllLevels() {
  // A call made from within a running refresh returns at once; the outer loop repeats anyway if a
  // level was marked as changed.
  if (_refreshInProgress) return;
  // Clears the flag on every way out, also when a rule throws; a flag left set would turn each
  // later refresh into a no-op.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(_refreshInProgress);
  // One pass is not enough, because a rule may look ahead: with LevelOwned(LevelIndexNext) a level
  // is checked before the next one has risen, and only another pass sees the new state.
  do {
    _anyLevelUnlocksChanged = false;
    for (Level* level : _sortedLevels) level->RefreshState();
  } while (_anyLevelUnlocksChanged);
}

// ---------------------------------------------------------------- loading

Level* LevelManager::GetSelectedOrDefaultLevel() const {
  if (Level* selected = SelectedLevel()) return selected;
  return GetLevelForId(defaultLevelId);
}

bool LevelManager::ValidateLevel(const Level* level) {
  auto scene = level ? level->Scene() : std::nullopt;
  if (scene && !scene->empty()) return true;
  Log::warning("LevelManager: Could not load level, level item does not contain 'Scene' info!");
  return false;
}

// Applies only while no level is loaded or loading and the scene holds no object named "Level".
void LevelManager::LoadInitialLevel() {
  // A load under way brings a level already.
  if (_state != LoadState::LevelNotLoaded || engine::findObject("Level")) return;
  Level* level = GetSelectedOrDefaultLevel();
  // Whether everything is passed is asked of "default", but the level is taken from the active
  // group; if nothing there is unlocked, the selected or default level stays.
  if (selectAndLoadFirstUnpassedLevelOnStart && !GetCachedData(DefaultGroup).allPassed)
    if (Level* lastUnlocked = LastUnlockedLevel(_activeGroup)) level = lastUnlocked;
  if (!level || !level->item()) {
    Log::warning("LevelManager: Initial level not found!");
    return;
  }
  // Fires before loadLevelWith checks the scene name and the loader, so it does not promise that a
  // load follows.
  firstLevelLoadStartedEvent.invoke();
  loadLevelWith(level, true);
}

void LevelManager::LoadLevel(Level* level) { loadLevelWith(level, false); }

void LevelManager::loadLevel(const Item* item) {
  std::string id = item ? item->_idOrEmpty() : std::string();
  Level* level = GetLevelForId(id);
  if (!level) {
    Log::warning(cat("LevelManager:  Level with id ", id, " not found!"));
    return;
  }
  LoadLevel(level);
}

// Quietly does nothing without an active level, after the last level, or when the next one is
// still below UNLOCKED.
void LevelManager::LoadNextLevel() {
  Level* next = _activeLevel ? _activeLevel->Next : nullptr;
  if (next && atLeast(next->State(), LevelState::UNLOCKED)) LoadLevel(next);
}

// Without an active level this passes null, which loads the active group's first level. With
// skipReloadOfSameLevel set, the scene stays and only the completion steps run again.
void LevelManager::ReloadLevel() { LoadLevel(_activeLevel); }

void LevelManager::SelectLevel(Level* level) {
  Inventory* inventory = levelInventory.get();
  if (inventory && level && level->item()) inventory->setActiveItem(level->item());
}

// Everything that can refuse the request is checked before SelectLevel and UnloadLevel, so a
// refused request leaves the selection and the loaded level as they are.
void LevelManager::loadLevelWith(Level* level, bool first) {
  if (_state == LoadState::LevelLoading) {
    // Starting a second scene load now would leave both level scenes loaded.
    Log::info(cat("LevelManager: a level is loading; the request for ", level ? level->Id() : std::string("none"),
                  " waits for it"));
    // There is one slot: if B and then C are requested while A loads, only C follows A. The first
    // flag is kept so that a waiting initial load still ends in FirstLevelLoadComplete.
    _queued = QueuedLoad{level ? level->Id() : std::string(), first};
    return;
  }
  if (!level) {
    Log::error("LevelManager: Attempted to load null level");
    level = FirstLevel(_activeGroup);
    if (!level) {
      Log::error("LevelManager: First level is null");
      return;
    }
  }
  if (!ValidateLevel(level)) return;
  if (level->Dynamic()) {
    // The generator runs before the scene load; when there is none, the level's scene is loaded
    // all the same.
    if (LevelGenerator* generator = dynamicLevelGenerator.get()) generator->GenerateLevel(level);
    else Log::warning(cat("LevelManager: Level ", level->Id(), " is dynamic, but no generator available!"));
  }
  LevelLoader* loader = LevelLoader::i();
  if (!loader) {
    Log::error(cat("LevelManager: no LevelLoader to load level ", level->Id()));
    return;
  }
  SelectLevel(level);
  // Must come before the state changes, because UnloadLevel acts only in LevelLoaded.
  UnloadLevel(level);
  // Set before the loader is called, since a skipped reload calls back at once and ends in
  // LevelLoaded; setting it afterwards would leave the manager loading for good, with all requests
  // queued.
  _state = LoadState::LevelLoading;
  // The load outlives frames: the manager may be destroyed before it ends.
  engine::Ref<LevelManager> self(this);
  loader->LoadLevel(level, [self, first](Level* l, bool ok) {
    LevelManager* manager = self.get();
    if (!manager) return;
    if (first) manager->FirstLevelLoadComplete(l, ok);
    else manager->OnLevelLoadComplete(l, ok);
  });
}

void LevelManager::UnloadLevel(Level* nextLevel) {
  LevelLoader* loader = LevelLoader::i();
  // Keeps _activeLevel set, which is how LevelLoader recognises the scene as present and skips the
  // load.
  if (nextLevel && _activeLevel && loader && loader->skipReloadOfSameLevel && nextLevel->Scene() == _activeLevel->Scene()) {
    Log::info(cat("LevelManager: Level ", nextLevel->Scene().value_or(""), " already loaded, skipping unload."));
    return;
  }
  if (_state != LoadState::LevelLoaded) return;
  if (_activeLevel) {
    if (engine::GameObject* root = _activeLevel->Root.get()) engine::Object::destroy(root);
    _activeLevel->Root.reset();
  }
  // Done before the scene goes, so that the canvas is not left on a camera that is unloaded with
  // it.
  restoreCanvasCamera();
  if (_activeLevel) {
    std::string scene = _activeLevel->Scene().value_or("");
    if (engine::SceneManager::getSceneByName(scene)) engine::SceneManager::unloadSceneAsync(scene);
  }
  _state = LoadState::LevelNotLoaded;
  _activeLevel = nullptr;
}

// Takes the same completion steps as a finished load, events included, without going through
// LevelLoader; a level without a scene name is ignored.
void LevelManager::SetAsManuallyLoaded(Level* level) {
  if (level && level->Scene() && !level->Scene()->empty()) completeLoad(level, true);
}

// Common end of all loads; returns whether the level is now active.
bool LevelManager::completeLoad(Level* level, bool ok) {
  if (!ok || !level) {
    Log::error(cat("LevelManager: the scene of level ", level ? level->Id() : std::string("none"), " did not load"));
    // Leaving LevelLoading lets update start a waiting request, and new requests are accepted
    // again.
    _state = LoadState::LevelNotLoaded;
    _activeLevel = nullptr;
    // LevelLoader switched notifications off for the load, so the failure path must allow them
    // again too.
    if (InGameNotificator::hasInstance()) InGameNotificator::i()->setOkToshow(true);
    return false;
  }
  level->Root = engine::Ref<engine::GameObject>(engine::findObject(levelRootObjectName));
  _activeLevel = level;
  // Matters for levels that did not come through SelectLevel, such as manually loaded ones; an
  // item that is already active is not set again.
  if (Inventory* inventory = levelInventory.get())
    if (level->item() && inventory->_activeItem() != level->item()) inventory->setActiveItem(level->item());
  if (switchUICameraToLevelCamera) switchCanvasCamera();
  // Set before the listeners run, so that they see a loaded level and a load they request starts
  // directly instead of being queued.
  _state = LoadState::LevelLoaded;
  if (SettingsManager::hasInstance()) SettingsManager::i()->setAfterLoadingLevel();
  if (InGameNotificator::hasInstance()) InGameNotificator::i()->setOkToshow(true);
  if (GameplayComponents::hasInstance()) GameplayComponents::i()->searchComponents();
  levelLoadedEvent.invoke();
  return true;
}

void LevelManager::OnLevelLoadComplete(Level* level, bool ok) { completeLoad(level, ok); }

// After a success the general levelLoadedEvent has already fired when firstLevelLoadedEvent does;
// after a failure neither fires.
void LevelManager::FirstLevelLoadComplete(Level* level, bool ok) {
  if (!completeLoad(level, ok)) return;
  firstLevelLoadedEvent.invoke();
  if (LevelDetailsBase* details = LevelDetailsBase::i()) details->resetLevel();
}

void LevelManager::switchCanvasCamera() {
  engine::GameObject* root = engine::findObject(levelRootObjectName);
  engine::Camera* levelCamera = root ? root->getComponentInChildren<engine::Camera>() : nullptr;
  engine::Canvas* canvas = uiCanvas.get();
  // A skipped reload finds the canvas on the level's camera already: keep the remembered one.
  if (levelCamera && canvas && canvas->worldCamera.get() == levelCamera && _originalUICamera) return;
  _originalUICamera.reset();
  if (!root) {
    Log::error("LevelManager: Could not find level Root for switching the camera!");
    return;
  }
  if (!levelCamera || !canvas) return;
  // Remembered before the canvas is redirected, as restoreCanvasCamera needs it to enable the
  // camera again and hand it back.
  _originalUICamera = canvas->worldCamera;
  if (engine::Camera* original = _originalUICamera.get()) original->setEnabled(false);
  canvas->worldCamera = engine::Ref<engine::Camera>(levelCamera);
}

// Does nothing when no camera was switched or the remembered one no longer exists, so UnloadLevel
// can call it every time.
void LevelManager::restoreCanvasCamera() {
  engine::Camera* original = _originalUICamera.get();
  if (!original) return;
  original->setEnabled(true);
  if (engine::Canvas* canvas = uiCanvas.get()) canvas->worldCamera = _originalUICamera;
  _originalUICamera.reset();
}
