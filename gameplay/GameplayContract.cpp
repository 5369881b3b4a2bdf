/*
 * Answers questions and requests about the running game by passing them to the scene object that
 * knows: game manager, runner, HUD, time manager, level manager or level details. Each call looks
 * its object up afresh, and no pointer is kept between calls. Where that object is absent, a query
 * gives null, false or an empty optional, and a request is dropped.
 */
#include "gameplay/GameplayContract.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelDetails.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "gameplay/startup/GameHud.h"
#include "gameplay/stats/GameplayStats.h"
#include "gameplay/time/TimeManager.h"

namespace {
// Asks hasInstance() before i(), so that i() is not called in a scene without a manager; the
// callers test for null instead.
GameManagerBase* manager() { return GameManagerBase::hasInstance() ? GameManagerBase::i() : nullptr; }
LevelManager* levels() { return LevelManager::hasInstance() ? LevelManager::i() : nullptr; }
}  // namespace

bool GameplayContract::inGame() const {
  GameManagerBase* m = manager();
  return m && m->inGame;
}

const JSONParamizer* GameplayContract::gameplayResults() const {
  GameManagerBase* m = manager();
  // Points at the manager's own results, not at a copy: later writes show through it, and it must
  // not be kept longer than the manager lives.
  return m ? &m->gameplayResults : nullptr;
}

bool GameplayContract::runFailed() const {
  GameManagerBase* m = manager();
  // The presence of the key counts, whatever its value.
  return m && m->gameplayResults.hasKey(GameplayResults::FAIL_KEY);
}

void GameplayContract::requestAutoContinue() {
  if (GameManagerBase* m = manager()) m->autoContinue = true;
}

void GameplayContract::shieldOnNextGameplayStart() {
  if (CustomGameplayRunner* runner = CustomGameplayRunner::i()) runner->activateShieldOnNextGameplayStart = true;
}

void GameplayContract::slowDown(float timeSpeed, float seconds) {
  if (TimeManager::hasInstance()) TimeManager::i()->startSlowdown(timeSpeed, seconds);
}

void GameplayContract::showHudDisplay(std::string_view name) {
  if (GameHud* hud = GameHud::i()) hud->showDisplay(name);
}

engine::Camera* GameplayContract::levelCamera() const {
  LevelDetailsBase* level = LevelDetailsBase::i();
  return level ? level->gameCamera.get() : nullptr;
}

engine::Transform* GameplayContract::goalLine() const {
  LevelDetails* level = LevelDetails::i();
  return level ? level->getGoalLineTransform() : nullptr;
}

const JSONParamizerStatic* GameplayContract::activeLevelData() const {
  LevelManager* l = levels();
  Level* level = l ? l->ActiveLevel() : nullptr;
  // Null has three causes: no level manager, no active level, or an active level without an item.
  return level && level->item() ? &level->item()->_data() : nullptr;
}

std::optional<int> GameplayContract::totalStars() const {
  LevelManager* l = levels();
  return l ? std::optional<int>(l->GetTotalStars()) : std::nullopt;
}

void GameplayContract::passAllLevels(bool onlyDefaultGroup) {
  if (LevelManager* l = levels()) {
    l->SetAllLevelsPassed(onlyDefaultGroup);
    // As at every other refresh: a malformed rule in the level data must not end the game.
    try {
      l->RefreshAllLevels();
    } catch (const ExpressionParser::ParseException& e) {
      engine::Log::error(engine::cat("GameplayContract: a level rule is malformed: ", e.what()));
    }
  }
}

bool GameplayContract::addStarToFirstUnfinishedLevel() {
  LevelManager* l = levels();
  if (!l) return false;
  for (Level* level : l->GetLevelsForDefaultGroup()) {
    // Three stars or more count as finished; a passed level with 2 is raised to 3.
    if (!level || level->Stars() > 2) continue;
    if (level->State() != LevelState::PASSED) level->PassLevel();
    // Stars() is read again here, so whatever PassLevel() did to the count is included.
    level->Stars(level->Stars() + 1);
    return true;
  }
  return false;
}

engine::Behaviour* GameplayContract::primaryCurrency(bool hard) const {
  GameManagerBase* m = manager();
  if (!m) return nullptr;
  // The casts give both branches of the conditional one type, the base class that the contract
  // returns.
  return hard ? static_cast<engine::Behaviour*>(m->primaryHardCurrency.get())
              : static_cast<engine::Behaviour*>(m->primarySoftCurrency.get());
}

contracts::PlayStatistics* GameplayContract::playStatistics() { return GameplayStats::i(); }
