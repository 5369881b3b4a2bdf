/*
 * Answers progression queries by asking the given item or the achievement, XP and powerup
 * singletons; when the singleton is missing the answer is neutral: no check, level 0 or no timer.
 */
#include "progression/ProgressionContract.h"

#include "economy/items/LeveledValueItem.h"
#include "framework/time/Timer.h"
#include "progression/currency/XP.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/powerups/Powerups.h"

void ProgressionContract::checkAchievements() {
  if (AchievementManager::hasInstance()) AchievementManager::i()->checkForCompletion();
}

bool ProgressionContract::hasRunningLeveledValues(const LeveledValueItem& item) const {
  return item.hasRunningLeveledValues();
}

int ProgressionContract::xpLevel() const { return XP::hasInstance() ? XP::i()->_currentLevel() : 0; }

std::shared_ptr<Timer> ProgressionContract::runningPowerup(const std::string& itemId) const {
  if (!Powerups::hasInstance()) return nullptr;
  // Null when that powerup is not active, so callers must test the pointer before using the timer.
  const Powerups::ActivePowerup* running = Powerups::i()->isPowerupActivated(itemId);
  return running ? running->timer : nullptr;
}
