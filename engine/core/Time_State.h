#pragma once
// Time's state, shared by Time and the main loop only.
#include "engine/core/Time.h"

namespace engine {

struct Time::State {
  Clock* clock = nullptr;
  double realStart = 0;
  double lastReal = 0;
  float delta = 0;
  float unscaledDelta = 0;
  double time = 0;
  double unscaledTime = 0;
  float timeScale = 1;
  int64_t frameCount = 0;
  float fixedDelta = 0.02f;
  double fixedTime = 0;
  double fixedAccumulator = 0;
  bool inFixedStep = false;
  float maximumDelta = 1.0f / 3.0f;
  int targetFrameRate = 60;
  int vSyncCount = 0;
  TrustedClock trusted;
};

}  // namespace engine
