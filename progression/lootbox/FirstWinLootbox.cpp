/*
 * Carries one level id from the start of a run to its exit to detect a first win. gameplayStarted
 * stores the id if the level is listed and not yet passed, gameplayExit schedules the check, and
 * openIfFirstWin opens the chest if the level has become passed. An empty candidate means there is
 * nothing to check.
 */
#include "progression/lootbox/FirstWinLootbox.h"

#include <algorithm>
#include <cmath>

#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONParamizerStatic.h"
#include "progression/lootbox/LootboxManager.h"

TW_REGISTER(FirstWinLootbox) {
  r.field("lootbox", &FirstWinLootbox::lootbox);
  r.field("levelIds", &FirstWinLootbox::levelIds);
  r.field("openDelay", &FirstWinLootbox::openDelay);
  r.method("openIfFirstWin", &FirstWinLootbox::openIfFirstWin);
}

void FirstWinLootbox::gameplayStarted() {
  // Cleared before the early returns, so a run on another level cannot inherit the last run's
  // candidate.
  candidate.clear();
  contracts::Levels* levels = contracts::get<contracts::Levels>();
  const JSONParamizerStatic* data = levels ? levels->activeLevelData() : nullptr;
  if (!data) return;
  const std::string id = data->getString("id", "");
  if (std::find(levelIds.begin(), levelIds.end(), id) == levelIds.end()) return;
  if (!levels->itemLevelPassed(id)) candidate = id;
}

void FirstWinLootbox::gameplayExit() {
  if (candidate.empty()) return;
  // The level is marked passed among the other exits; the test waits until they all ran.
  const float delay = std::isfinite(openDelay) && openDelay > 0 ? openDelay : 0;
  // A NaN, infinite or negative delay has become 0 here, yet the check still goes through invoke.
  invoke("openIfFirstWin", delay);
}

void FirstWinLootbox::openIfFirstWin() {
  // Taken out before any test, so a second call finds nothing and one run opens at most one chest.
  // The clear is needed because a moved-from string has no guaranteed content.
  const std::string id = std::move(candidate);
  candidate.clear();
  contracts::Levels* levels = contracts::get<contracts::Levels>();
  if (id.empty() || !levels || !levels->itemLevelPassed(id)) return;
  if (LootboxManager* chest = lootbox.get())
    chest->open();
  else
    engine::Log::error(engine::cat("FirstWinLootbox: no lootbox for the first win of ", id));
}
