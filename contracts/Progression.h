#pragma once
// The rewards and progression services that the economy calls.
#include <memory>
#include <string>

class LeveledValueItem;
class Timer;

namespace contracts {

class Progression {
public:
  virtual ~Progression() = default;
  // Tests every achievement and completes those whose conditions now hold (an item arrived).
  virtual void checkAchievements() = 0;
  // Whether an upgrade of one of the item's leveled values is counting down.
  virtual bool hasRunningLeveledValues(const LeveledValueItem& item) const = 0;
  // The player's experience level; 0 when the game keeps no experience.
  virtual int xpLevel() const = 0;
  // The countdown of the powerup with this item id while it runs; null when it does not.
  virtual std::shared_ptr<Timer> runningPowerup(const std::string& itemId) const = 0;
};

}  // namespace contracts
