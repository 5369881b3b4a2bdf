#pragma once
// The scene singleton that owns the levels: at start it registers the rule vocabulary with its
// evaluator, builds one Level per record of the level inventory's catalog, raises every level
// as far as its rules allow and loads the initial level scene additively. Afterwards it
// re-evaluates the levels whenever the level inventory changes, and it loads, reloads and
// unloads level scenes on request (the scene load itself is LevelLoader's).
//
// Rules are expressions with the functions LevelOwned, LevelUnlocked, LevelPassed (argument: a
// level index of the active group or one of the LevelIndex constants) and the constants
// IsFirstLevel, LevelIndexFirst -5, LevelIndexPrevious -4, LevelIndexNext -3, LevelIndexLast -2,
// LevelIndexCurrent -1.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Singleton.h"
#include "framework/expr/ExpressionParser.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelGenerator.h"
#include "ui/MessageBoxView.h"

class LevelManager : public SingletonBehaviour<LevelManager> {
  TW_CLASS(LevelManager, engine::Behaviour)
public:
  static constexpr const char* DefaultGroup = "default";
  static constexpr int LevelIndexFirst = -5;
  static constexpr int LevelIndexPrevious = -4;
  static constexpr int LevelIndexNext = -3;
  static constexpr int LevelIndexLast = -2;
  static constexpr int LevelIndexCurrent = -1;
  static constexpr const char* DefaultOwningRule = "IsFirstLevel||LevelPassed(LevelIndexPrevious)||LevelOwned(LevelIndexNext)";

  enum class LoadState { LevelNotLoaded = 0, LevelLoading = 1, LevelLoaded = 2 };

  // Facts about one group, kept until the next state write.
  struct LevelGroupCacheData {
    bool cacheValid = false;
    Level* lastUnlocked = nullptr;  // last level in sort order that is at least UNLOCKED
    Level* firstLocked = nullptr;   // first level that is LOCKED
    Level* lastLevel = nullptr;
    bool allUnlocked = false;       // no level is LOCKED
    bool allPassed = false;         // every level is PASSED
  };

  using LevelStateChangedEvent = engine::Event<Level*, LevelState, LevelState>;  // level, new, old
  using LevelStarsChangedEvent = engine::Event<Level*, int>;                      // level, stars
  using LoadCallback = std::function<void(Level*, bool)>;

  std::string levelRootObjectName = "/Level";             // where the loaded level's root is found
  std::string defaultLevelId;                             // loaded first when no level is selected
  std::string defaultUnlockCondition;                     // unlock rule of records without one
  std::string defaultOwningCondition = DefaultOwningRule; // owning rule of records without one
  engine::Ref<Inventory> levelInventory;                  // the level inventory (its catalog is the level catalog)
  bool loadFirstLevelOnStart = true;                      // load a level at start
  bool selectAndLoadFirstUnpassedLevelOnStart = true;     // prefer the last unlocked level while "default" is not all passed
  bool switchUICameraToLevelCamera = false;               // the canvas renders with the level's camera while loaded
  engine::Ref<engine::Canvas> uiCanvas;                   // the canvas whose camera is switched
  engine::Event<> firstLevelLoadStartedEvent;             // the initial level starts loading
  engine::Event<> levelLoadedEvent;                       // after every level load
  engine::Event<> firstLevelLoadedEvent;                  // after the initial level's load
  engine::Ref<LevelGenerator> dynamicLevelGenerator;      // asked for levels flagged "dynamic"
  LevelStateChangedEvent levelStateChangedEvent;          // after a level's state rose
  LevelStarsChangedEvent levelStarsChangedEvent;          // after a level's stars were written
  std::vector<engine::Ref<Catalog>> unlockableCatalogs;   // items announced when a level unlocks
  MessageBoxView itemUnlockMessage;                       // the announcement of one unlocked item
  bool debug = false;                                     // log rule results

  void start() override;
  void update() override;

  // --- the model ---
  const std::string& ActiveGroup() const { return _activeGroup; }
  void ActiveGroup(std::string group) { _activeGroup = std::move(group); }
  LoadState State() const { return _state; }
  bool LevelLoaded() const { return _state == LoadState::LevelLoaded; }
  Level* ActiveLevel() const { return _activeLevel; }
  engine::Event<>& LevelListUpdateNotification() { return _levelListUpdateNotification; }
  ExpressionParser& parser() { return _parser; }
  // The level whose rule is being evaluated.
  Level* currentLevelInParser() const { return _currentLevelInParser; }

  // Builds the levels from the level inventory's reference catalog (start does this).
  void BuildLevels();
  // Registers the rule functions and constants with the evaluator (start does this).
  void RegisterRuleVocabulary();

  // Sorted lists; the references stay valid until the model is built again.
  const std::vector<Level*>& GetAllLevels() const { return _sortedLevels; }
  // A group without levels stands for "default".
  const std::vector<Level*>& GetLevelsForGroup(const std::string& group) const;
  const std::vector<Level*>& GetLevelsForDefaultGroup() const { return GetLevelsForGroup(DefaultGroup); }
  const std::vector<Level*>& GetLevelsForActiveGroup() const { return GetLevelsForGroup(_activeGroup); }
  Level* GetLevelForId(const std::string& id) const;
  Level* GetLevelForItem(const Item* item) const;
  // The level of the level inventory's active item, or none.
  Level* SelectedLevel() const;
  // The first level of the group whose Index equals the index, or none.
  Level* GetLevelForIndex(const std::string& group, int index) const;
  // Position among all levels in catalog order; -1 for none of them.
  int GetLevelIndex(const Level* level) const;
  Level* FirstLevel(const std::string& group) const;
  Level* LastLevel(const std::string& group);
  Level* FirstLockedLevel(const std::string& group);
  Level* LastUnlockedLevel(const std::string& group);
  bool HasAllLevelsBeenUnlocked(const std::string& group);
  bool HasAllLevelsBeenPassed();
  // Every level below PASSED (of "default" only, when asked) becomes PASSED, in sort order.
  void SetAllLevelsPassed(bool onlyDefault);
  int GetTotalStars() const;
  int GetTotalStarsForGroup(const std::string& group) const;
  const LevelGroupCacheData& GetCachedData(const std::string& group);
  void CacheLevelGroupData(const std::string& group, bool checkOnly);
  void InvalidateCache();
  void MarkOneLevelStateChanged() { _anyLevelUnlocksChanged = true; }
  bool anyLevelUnlocksChanged() const { return _anyLevelUnlocksChanged; }
  // The rule's value for the level (0 for an empty rule); throws the parse error of a bad rule.
  double EvaluateCondition(Level* level, const std::string& expression);
  // The names in a rule that are neither registered functions nor constants, in name order.
  // The evaluator takes each as a parameter of value 0, so a misspelt name quietly gives a
  // wrong answer; the first evaluation of such a rule logs a warning. Throws
  // ExpressionParser::ParseException for a malformed rule.
  std::vector<std::string> UnknownRuleNames(const std::string& expression);
  // A rule holds when its value is above the smallest positive double.
  static bool ruleHolds(double value);

  // --- refreshing ---
  // Passes over every level until one changes nothing; throws the parse error of a bad rule.
  void RefreshAllLevels();
  // The level inventory changed: re-evaluate in the next frame.
  void OnLocationInventoryChanged() { _needRefreshLevels = true; }
  bool needRefreshLevels() const { return _needRefreshLevels; }

  // --- loading ---
  void LoadInitialLevel();
  // Loads the level (a second request while a load runs waits for it, the latest one winning).
  void LoadLevel(Level* level);
  // Loads the level whose id is the item's id.
  void loadLevel(const Item* item);
  // The active level's Next, when it is at least UNLOCKED.
  void LoadNextLevel();
  void ReloadLevel();
  void SelectLevel(Level* level);
  // Unloads the loaded level unless the next one is the same scene (none: always).
  void UnloadLevel(Level* nextLevel);
  // Adopts a level scene that is already present.
  void SetAsManuallyLoaded(Level* level);
  // The level has a scene name (else logged).
  static bool ValidateLevel(const Level* level);
  // The level of GetSelectedOrDefaultLevel: the selected one, else the one of defaultLevelId.
  Level* GetSelectedOrDefaultLevel() const;
  // Whether a load request waits for the running load.
  bool hasQueuedLoad() const { return _queued.has_value(); }

private:
  friend class Level;
  // Held by id: the level list may be rebuilt before the queued load runs.
  struct QueuedLoad {
    std::string levelId;  // empty: the request named no level
    bool first;
  };

  double levelFunction(const std::vector<double>& args, LevelState floor, const char* name);
  bool isFirstLevel();
  void loadLevelWith(Level* level, bool first);
  void OnLevelLoadComplete(Level* level, bool ok);
  void FirstLevelLoadComplete(Level* level, bool ok);
  bool completeLoad(Level* level, bool ok);
  void switchCanvasCamera();
  void restoreCanvasCamera();
  void listenToInventory();

  std::string _activeGroup = DefaultGroup;
  LoadState _state = LoadState::LevelNotLoaded;
  Level* _activeLevel = nullptr;
  engine::Ref<engine::Camera> _originalUICamera;
  bool _refreshInProgress = false;
  bool _anyLevelUnlocksChanged = false;
  bool _needRefreshLevels = false;
  engine::Event<> _levelListUpdateNotification;
  ExpressionParser _parser;
  Level* _currentLevelInParser = nullptr;
  std::map<std::string, std::shared_ptr<Expression>, std::less<>> _parsedRules;
  std::vector<std::unique_ptr<Level>> _catalogOrder;  // every level, in catalog order
  std::map<std::string, Level*, std::less<>> _levels;
  std::vector<Level*> _sortedLevels;
  std::map<std::string, std::vector<Level*>, std::less<>> _sortedGroupKeys;
  std::map<std::string, LevelGroupCacheData, std::less<>> _groupCache;
  std::optional<QueuedLoad> _queued;
  engine::Subscription _inventoryListener;  // on levelInventory (which may outlive the manager)
};
