#pragma once
// A reusable pacing rule over one play statistic: "only after the third run", "at most once
// per ten minutes of use", "only once". Its state (last use, uses so far) is stored in the
// play statistics' document under "limits" by its limitId.
#include <cstdint>
#include <string>

#include "engine/reflect/Class.h"

class GameplayStatLimitPrefs;

class GameplayStatLimitter {
  TW_CLASS(GameplayStatLimitter, void)
public:
  enum class LimitType : int32_t {
    NO_LIMIT = 0,
    GAMEPLAYS = 1,
    USE_TIME = 2,
    GAMEPLAY_TIME = 3,
    SINCE_FIRSTRUN = 4,
    SESSIONS = 5
  };

  // Key of the stored state under "limits"; empty never limits.
  std::string limitId;
  // The statistic measured.
  LimitType limitType = LimitType::NO_LIMIT;
  // Statistic value from which the first use is allowed.
  float firstTimeLimit = 0;
  // Growth of the statistic needed after a use before the next one.
  float againLimit = 0;
  // One use only.
  bool onlyOnce = false;
  // -1: no cap; 0: no cap and no spacing; 1 or more: uses allowed.
  int32_t maxRepeats = -1;
  // Once used, never limited again.
  bool alwaysAfterFirstTime = false;
  // Several limiters share the id: the state is read again before each use.
  bool multipleLimitsWithSameName = false;
  // Statistic value at the last use; -1 never used (stored).
  float lastTime = -1;
  // Uses so far (stored).
  int32_t repeatedTimes = 0;
  // The stored state has been read.
  bool loaded = false;

  virtual ~GameplayStatLimitter() = default;

  // Whether the paced action is blocked now; an allowed call with autoMarkUsed records a use.
  bool isLimited(bool autoMarkUsed);
  // Records a use at the statistic's current value and stores it.
  void markUsed();
  void loadIfNotLoaded();
  // Current value of the measured statistic (0 without play statistics or for NO_LIMIT).
  float getCompareValue();
  // Statistic value from which the next use is allowed.
  float getNextTime();
  bool isRepeatedMaxTimes();
  bool hasBeenUsed();
  float getLastTime();
  // Stores the state now.
  void save();
  void updateParamsFromPrefs(const GameplayStatLimitPrefs& prefs);

private:
  bool capReached() const;
};
