#pragma once
// The rewards and progression services that the economy calls.
class LeveledValueItem;

namespace contracts {

class Progression {
public:
  virtual ~Progression() = default;
  // Tests every achievement and completes those whose conditions now hold (an item arrived).
  virtual void checkAchievements() = 0;
  // Whether an upgrade of one of the item's leveled values is counting down.
  virtual bool hasRunningLeveledValues(const LeveledValueItem& item) const = 0;
};

}  // namespace contracts
