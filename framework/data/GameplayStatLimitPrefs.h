#pragma once
// Stored, remotely tunable parameters of a usage limiter.
#include "engine/reflect/Class.h"
#include "framework/data/PrefsValue.h"

class GameplayStatLimitPrefs {
  TW_CLASS(GameplayStatLimitPrefs, void)
public:
  virtual ~GameplayStatLimitPrefs() = default;
  // Replaces the limiter's firstTimeLimit.
  PrefsValueFloat firstTimeLimit;
  // Replaces the limiter's againLimit.
  PrefsValueFloat againLimit;
  // Replaces the limiter's maxRepeats.
  PrefsValueInt maxRepeats;
};
