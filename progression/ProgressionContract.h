#pragma once
// The progression's side of its contract: achievements and upgrades.
#include "contracts/Progression.h"

class ProgressionContract : public contracts::Progression {
public:
  void checkAchievements() override;
  bool hasRunningLeveledValues(const LeveledValueItem& item) const override;
  int xpLevel() const override;
  std::shared_ptr<Timer> runningPowerup(const std::string& itemId) const override;
};
