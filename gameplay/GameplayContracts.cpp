/*
 * Carries four contracts over to the scene's objects: the run, the loaded level, the play
 * statistics and the cheats. Calls that need a scene object find it at that moment and fall back
 * to null, false, zero or an empty optional, or drop the request, when it is absent. The plain
 * statistics readings share one template for this. The leveled-value cheats differ: they set
 * static flags and need no scene object.
 */
#include "gameplay/GameplayContracts.h"

#include "economy/Currency.h"
#include "economy/items/LeveledValue.h"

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
GameManagerBase* manager() { return GameManagerBase::hasInstance() ? GameManagerBase::i() : nullptr; }
LevelManager* levels() { return LevelManager::hasInstance() ? LevelManager::i() : nullptr; }
// Null when the scene keeps no statistics; every method of PlayStatisticsContract goes through
// this check.
GameplayStats* stats() { return GameplayStats::hasInstance() ? GameplayStats::i() : nullptr; }
// What the scene's statistics answer; `none` when it keeps none.
template <class T, class Read>
T fromStats(Read read, T none) {
  // T is deduced from `none` alone, so the fallback's literal picks the type of the answer: 0.0
  // keeps a double reading whole, while a plain 0 would cut 12.7 down to 12.
  GameplayStats* s = stats();
  return s ? T(read(*s)) : none;
}
}  // namespace

bool RunContract::inGame() const {
  GameManagerBase* m = manager();
  return m && m->inGame;
}

const JSONParamizer* RunContract::gameplayResults() const {
  GameManagerBase* m = manager();
  // The address of the manager's own results, valid as long as the manager lives.
  return m ? &m->gameplayResults : nullptr;
}

bool RunContract::runFailed() const {
  GameManagerBase* m = manager();
  return m && m->gameplayResults.hasKey(GameplayResults::FAIL_KEY);
}

void RunContract::requestAutoContinue() {
  // Sets a flag on the manager and nothing more; the continue itself does not happen in this call.
  if (GameManagerBase* m = manager()) m->autoContinue = true;
}

void RunContract::shieldOnNextGameplayStart() {
  // The flag lives on the present runner, so a request made before there is a runner is lost, not
  // kept for later.
  if (CustomGameplayRunner* runner = CustomGameplayRunner::i()) runner->activateShieldOnNextGameplayStart = true;
}

void RunContract::slowDown(float timeSpeed, float seconds) {
  if (TimeManager::hasInstance()) TimeManager::i()->startSlowdown(timeSpeed, seconds);
}

void RunContract::showHudDisplay(std::string_view name) {
  if (GameHud* hud = GameHud::i()) hud->showDisplay(name);
}

engine::Camera* LevelsContract::levelCamera() const {
  // Looked up through the base class, while goalLine() asks LevelDetails: the two lookups are
  // separate, and one may answer where the other gives null.
  LevelDetailsBase* level = LevelDetailsBase::i();
  return level ? level->gameCamera.get() : nullptr;
}

engine::Transform* LevelsContract::goalLine() const {
  LevelDetails* level = LevelDetails::i();
  return level ? level->getGoalLineTransform() : nullptr;
}

const JSONParamizerStatic* LevelsContract::activeLevelData() const {
  LevelManager* l = levels();
  Level* level = l ? l->ActiveLevel() : nullptr;
  // Tests the item before taking its address, since an active level may have none.
  return level && level->item() ? &level->item()->_data() : nullptr;
}

std::optional<int> LevelsContract::totalStars() const {
  LevelManager* l = levels();
  // An empty optional means no level manager, which a caller can tell apart from a real total of
  // 0.
  return l ? std::optional<int>(l->GetTotalStars()) : std::nullopt;
}

bool LevelsContract::itemLevelPassed(std::string_view itemId) const {
  LevelManager* l = levels();
  // The lookup takes a std::string, hence the copy of the view. An unknown id gives no level and
  // so counts as not passed.
  Level* level = l ? l->GetLevelForId(std::string(itemId)) : nullptr;
  return level && level->HasCompleted();
}

void LevelsContract::unloadLevel() {
  if (LevelManager* l = levels()) l->UnloadLevel(nullptr);
}

void DebugActionsContract::passAllLevels(bool onlyDefaultGroup) {
  if (LevelManager* l = levels()) {
    l->SetAllLevelsPassed(onlyDefaultGroup);
    // As at every other refresh: a malformed rule in the level data must not end the game.
    try {
      // Runs after the levels were set passed, and that step is not undone if a rule throws.
      // Exceptions of other types still reach the caller.
      l->RefreshAllLevels();
    } catch (const ExpressionParser::ParseException& e) {
      engine::Log::error(engine::cat("DebugActionsContract: a level rule is malformed: ", e.what()));
    }
  }
}

bool DebugActionsContract::addStarToFirstUnfinishedLevel() {
  LevelManager* l = levels();
  if (!l) return false;
  for (Level* level : l->GetLevelsForDefaultGroup()) {
    // Skips empty entries and levels with three stars or more, so the first level with 0 to 2
    // stars is taken.
    if (!level || level->Stars() > 2) continue;
    // A level is passed before it gets its star; one that is already passed goes straight to the
    // star.
    if (level->State() != LevelState::PASSED) level->PassLevel();
    level->Stars(level->Stars() + 1);
    // One star a call: a passed level at 1 star needs two calls to reach 3, and then the next
    // level has its turn. False means no level was left, or no level manager.
    return true;
  }
  return false;
}

Commodity* RunContract::primaryCurrency(bool hard) const {
  GameManagerBase* m = manager();
  if (!m) return nullptr;
  return hard ? m->primaryHardCurrency.get() : m->primarySoftCurrency.get();
}

// Lets a caller tell a true zero from the zeros the readings below give when there are no
// statistics.
bool PlayStatisticsContract::recorded() const { return stats() != nullptr; }

float PlayStatisticsContract::_totalUseTime() { return fromStats([](GameplayStats& s) { return s._totalUseTime(); }, 0.0f); }

float PlayStatisticsContract::_totalGameplayTime() const {
  return fromStats([](GameplayStats& s) { return s._totalGameplayTime(); }, 0.0f);
}

int32_t PlayStatisticsContract::_totalGameplays() const {
  return fromStats([](GameplayStats& s) { return s._totalGameplays(); }, 0);
}

int32_t PlayStatisticsContract::_totalSessions() const {
  return fromStats([](GameplayStats& s) { return s._totalSessions(); }, 0);
}

double PlayStatisticsContract::_realtimeSinceFirstRun() const {
  return fromStats([](GameplayStats& s) { return s._realtimeSinceFirstRun(); }, 0.0);
}

double PlayStatisticsContract::_sessionTime() const {
  return fromStats([](GameplayStats& s) { return s._sessionTime(); }, 0.0);
}

int32_t PlayStatisticsContract::_sessionGameplays() const {
  return fromStats([](GameplayStats& s) { return s._sessionGameplays(); }, int32_t(0));
}

bool PlayStatisticsContract::loadLimit(GameplayStatLimitter& limit) {
  GameplayStats* s = stats();
  if (s) s->loadLimit(limit);
  // Reports whether there were statistics to ask, not whether a stored limit was found; without
  // them the limit is not touched.
  return s != nullptr;
}

bool PlayStatisticsContract::saveLimit(const GameplayStatLimitter& limit) {
  GameplayStats* s = stats();
  if (s) s->saveLimit(limit);
  return s != nullptr;
}

std::optional<float> PlayStatisticsContract::customStat(std::string_view key) const {
  GameplayStats* s = stats();
  // Asks for existence first, so a key that was not recorded gives an empty optional and cannot be
  // mistaken for a value of 0.
  if (!s || !s->HasCustomStat(key)) return std::nullopt;
  return s->GetCustomStat(key);
}

void PlayStatisticsContract::markDayEnded() {
  if (GameplayStats* s = stats()) s->markDayEnded();
}

void PlayStatisticsContract::resetAllCustomStatsOfType(Persistency persistency) {
  // The cast below goes from one enum to the other by number. These checks stop the build if the
  // values of either drift apart, which would otherwise reset the wrong kind of statistic.
  static_assert(int(Persistency::Persistent) == int(GameplayStats::PersistencyType::Persistent) &&
                int(Persistency::Daily) == int(GameplayStats::PersistencyType::Daily) &&
                int(Persistency::Session) == int(GameplayStats::PersistencyType::Session));
  if (GameplayStats* s = stats()) s->resetAllCustomStatsOfType(GameplayStats::PersistencyType(int(persistency)));
}

void DebugActionsContract::forceLeveledValues(LeveledValues answer) {
  // Three comparisons with one answer leave at most one flag set, so a new answer replaces the one
  // before. An answer that matches none of them clears all three.
  LeveledValue::ALWAYS_RETURN_NORMAL = answer == LeveledValues::NORMAL;
  LeveledValue::ALWAYS_RETURN_MAX = answer == LeveledValues::MAX;
  LeveledValue::ALWAYS_RETURN_MIN = answer == LeveledValues::MIN;
}

// Sets the flag and offers no way to clear it again.
void DebugActionsContract::makeUpgradesFree() { LeveledValue::FREE_IMMEDIATE_UPGRADES = true; }
