/*
 * Decides whether a paced action may run now by comparing a play statistic with the value at its
 * last use. isLimited loads the stored state, applies the rules in order and, when asked, records
 * a use through markUsed, which saves it. The state lives in lastTime and repeatedTimes;
 * contracts::PlayStatistics loads and stores both. Without play statistics the measured value is 0
 * and nothing is loaded or stored.
 */
#include "framework/data/GameplayStatLimitter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/GameplayStatLimitPrefs.h"
#include "contracts/PlayStatistics.h"

using namespace engine;

TW_REGISTER(GameplayStatLimitter) {
  r.field("limitId", &GameplayStatLimitter::limitId);
  r.field("limitType", &GameplayStatLimitter::limitType);
  r.field("firstTimeLimit", &GameplayStatLimitter::firstTimeLimit);
  r.field("againLimit", &GameplayStatLimitter::againLimit);
  r.field("onlyOnce", &GameplayStatLimitter::onlyOnce);
  r.field("maxRepeats", &GameplayStatLimitter::maxRepeats);
  r.field("alwaysAfterFirstTime", &GameplayStatLimitter::alwaysAfterFirstTime);
  r.field("multipleLimitsWithSameName", &GameplayStatLimitter::multipleLimitsWithSameName);
  // The use state takes part in the transfer but stays out of scene files; loaded tells only
  // whether this object has read it.
  r.field("lastTime", &GameplayStatLimitter::lastTime).transfer().notScene();
  r.field("repeatedTimes", &GameplayStatLimitter::repeatedTimes).transfer().notScene();
  r.field("loaded", &GameplayStatLimitter::loaded).notScene();
}

// Both 0 and -1 mean no cap, and onlyOnce makes the cap irrelevant.
bool GameplayStatLimitter::capReached() const { return !onlyOnce && maxRepeats > 0 && repeatedTimes >= maxRepeats; }

// With GAMEPLAYS, firstTimeLimit 3 and againLimit 2, a total of 2 is blocked, 3 is allowed and
// marked, and the next use waits for 5.
bool GameplayStatLimitter::isLimited(bool autoMarkUsed) {
  if (limitType == LimitType::NO_LIMIT || limitId.empty()) return false;
  loadIfNotLoaded();

  const bool neverUsed = lastTime == -1;
  if (neverUsed || !onlyOnce) {
    const float threshold = neverUsed ? firstTimeLimit : againLimit;
    // A zero spacing still honours the use cap: without this test maxRepeats would never
    // stop a limiter whose againLimit is 0.
    if (threshold == 0 && !(!neverUsed && capReached())) {
      if (autoMarkUsed) markUsed();
      return false;
    }
  }

  const bool used = repeatedTimes > 0 || !neverUsed;
  // Tested before onlyOnce, so with both flags set a used limiter stays open.
  if (alwaysAfterFirstTime && used) return false;
  if (onlyOnce && used) return true;

  if (multipleLimitsWithSameName) {
    if (contracts::PlayStatistics* stats = contracts::recordedPlayStatistics()) stats->loadLimit(*this);
  }
  if (capReached()) return true;

  if (getCompareValue() < getNextTime()) return true;
  if (autoMarkUsed) markUsed();
  return false;
}

void GameplayStatLimitter::markUsed() {
  // The stored count must be in place before it is incremented, or the save would restart it from
  // the object's defaults.
  loadIfNotLoaded();
  lastTime = getCompareValue();
  ++repeatedTimes;
  save();
}

void GameplayStatLimitter::loadIfNotLoaded() {
  if (loaded && !multipleLimitsWithSameName) return;
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  // Leaving loaded false lets a later call try again once statistics exist.
  if (!stats) return;
  stats->loadLimit(*this);
  loaded = true;
}

float GameplayStatLimitter::getCompareValue() {
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  if (!stats) return 0;
  switch (limitType) {
    case LimitType::NO_LIMIT: return 0;
    case LimitType::GAMEPLAYS: return float(stats->_totalGameplays());
    case LimitType::USE_TIME: return stats->_totalUseTime();
    case LimitType::GAMEPLAY_TIME: return stats->_totalGameplayTime();
    case LimitType::SINCE_FIRSTRUN: return float(stats->_realtimeSinceFirstRun());
    case LimitType::SESSIONS: return float(stats->_totalSessions());
  }
  return 0;
}

// A use at 5 with againLimit 2 gives 7, but 5 when maxRepeats is 0. A never used limiter answers
// firstTimeLimit.
float GameplayStatLimitter::getNextTime() {
  if (lastTime == -1) return firstTimeLimit;
  float next = std::max(0.0f, lastTime);
  if (!onlyOnce && maxRepeats != 0) next += againLimit;
  return next;
}

bool GameplayStatLimitter::isRepeatedMaxTimes() {
  loadIfNotLoaded();
  return capReached();
}

bool GameplayStatLimitter::hasBeenUsed() {
  loadIfNotLoaded();
  return repeatedTimes > 0;
}

float GameplayStatLimitter::getLastTime() {
  loadIfNotLoaded();
  return lastTime;
}

void GameplayStatLimitter::save() {
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  if (!stats) {
    Log::warning(cat("GameplayStatLimitter: no GameplayStats to store the limit ", limitId));
    return;
  }
  stats->saveLimit(*this);
}

// The use state is kept, so a maxRepeats lowered to or below the uses so far blocks at the next
// check, unless onlyOnce or alwaysAfterFirstTime decides first.
void GameplayStatLimitter::updateParamsFromPrefs(const GameplayStatLimitPrefs& prefs) {
  firstTimeLimit = prefs.firstTimeLimit._value();
  againLimit = prefs.againLimit._value();
  maxRepeats = prefs.maxRepeats._value();
}
