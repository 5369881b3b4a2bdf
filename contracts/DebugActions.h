#pragma once
// The level and upgrade cheats of the debug settings. The settings refuse them in a player's
// build; these only carry them out.
namespace contracts {

class DebugActions {
public:
  virtual ~DebugActions() = default;
  // Passes every level (of the default group only when asked) and refreshes their states.
  virtual void passAllLevels(bool onlyDefaultGroup) = 0;
  // The first level of the default group, in order, with at most two stars gets one more (and
  // is passed first when it is not). False when every level has three or there is no level.
  virtual bool addStarToFirstUnfinishedLevel() = 0;
  // What every leveled value reports from now on: 1, its highest or its lowest value (exactly
  // one of the three holds at a time). Stored levels stay as they are.
  enum class LeveledValues { NORMAL, MAX, MIN };
  virtual void forceLeveledValues(LeveledValues answer) = 0;
  // Every upgrade step from now on costs nothing and ends at once.
  virtual void makeUpgradesFree() = 0;
};

}  // namespace contracts
