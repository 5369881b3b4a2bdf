#include "progression/ProgressionContract.h"

#include "progression/hooks/AchievementManager.h"

void ProgressionContract::checkAchievements() {
  if (AchievementManager::hasInstance()) AchievementManager::i()->checkForCompletion();
}

// The upgrade screen and its timers are not part of the game yet: no upgrade ever runs.
bool ProgressionContract::hasRunningLeveledValues(const LeveledValueItem& /*item*/) const { return false; }
