#include "progression/ProgressionContract.h"

#include "framework/time/Timer.h"
#include "progression/currency/XP.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/powerups/Powerups.h"

void ProgressionContract::checkAchievements() {
  if (AchievementManager::hasInstance()) AchievementManager::i()->checkForCompletion();
}

// The upgrade screen and its timers are not part of the game yet: no upgrade ever runs.
bool ProgressionContract::hasRunningLeveledValues(const LeveledValueItem& /*item*/) const { return false; }

int ProgressionContract::xpLevel() const { return XP::hasInstance() ? XP::i()->_currentLevel() : 0; }

std::shared_ptr<Timer> ProgressionContract::runningPowerup(const std::string& itemId) const {
  if (!Powerups::hasInstance()) return nullptr;
  const Powerups::ActivePowerup* running = Powerups::i()->isPowerupActivated(itemId);
  return running ? running->timer : nullptr;
}
