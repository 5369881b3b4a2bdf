/*
 * Declares four adapters, one for each contract interface, that add no fields of their own. What
 * they answer depends on the scene objects present at the moment of the call, so an adapter may be
 * created before those objects and outlive them.
 */
#pragma once
// The gameplay flow's side of its contracts: the run, the loaded level, the play statistics and
// the level cheats, answered by the game manager, runner, HUD, level manager, level details and
// statistics of the scene.
#include "contracts/DebugActions.h"
#include "contracts/Levels.h"
#include "contracts/PlayStatistics.h"
#include "contracts/Run.h"

// Pointers returned here belong to the game manager; callers must expect null and must not delete
// them.
class RunContract : public contracts::Run {
public:
  bool inGame() const override;
  const JSONParamizer* gameplayResults() const override;
  bool runFailed() const override;
  void requestAutoContinue() override;
  void shieldOnNextGameplayStart() override;
  void showHudDisplay(std::string_view name) override;
  void slowDown(float timeSpeed, float seconds) override;
  Commodity* primaryCurrency(bool hard) const override;
};

// Null or an empty optional means that there is nothing to ask, for instance while no level is
// active.
class LevelsContract : public contracts::Levels {
public:
  engine::Camera* levelCamera() const override;
  engine::Transform* goalLine() const override;
  const JSONParamizerStatic* activeLevelData() const override;
  std::optional<int> totalStars() const override;
  bool itemLevelPassed(std::string_view itemId) const override;
  void unloadLevel() override;
};

// The plain readings give 0 without statistics, so ask recorded() first where a zero matters;
// loadLimit() and saveLimit() report the same absence by returning false.
class PlayStatisticsContract : public contracts::PlayStatistics {
public:
  bool recorded() const override;
  float _totalUseTime() override;
  float _totalGameplayTime() const override;
  int32_t _totalGameplays() const override;
  int32_t _totalSessions() const override;
  double _realtimeSinceFirstRun() const override;
  double _sessionTime() const override;
  int32_t _sessionGameplays() const override;
  bool loadLimit(GameplayStatLimitter& limit) override;
  bool saveLimit(const GameplayStatLimitter& limit) override;
  std::optional<float> customStat(std::string_view key) const override;
  void markDayEnded() override;
  void resetAllCustomStatsOfType(Persistency persistency) override;
};

// The level cheats need a level manager, while the two for leveled values work without a scene.
class DebugActionsContract : public contracts::DebugActions {
public:
  void passAllLevels(bool onlyDefaultGroup) override;
  bool addStarToFirstUnfinishedLevel() override;
  void forceLeveledValues(LeveledValues answer) override;
  void makeUpgradesFree() override;
};
