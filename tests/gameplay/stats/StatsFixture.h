#pragma once
// A main scene with play statistics on a virtual clock: the wall clock starts at a chosen UTC
// instant, the local zone is fixed, and "launches" are made by creating the statistics again
// over the same stored preferences.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "gameplay/stats/GameplayStats.h"

namespace statstest {

class StatsTest : public ::testing::Test {
protected:
  // 2026-03-10 21:50:00 UTC.
  static constexpr int64_t kStartUnix = 1773179400;

  void SetUp() override;
  void TearDown() override;

  // Creates the statistics (reading the stored document) with three custom statistics:
  // "allTime" (Persistent), "today" (Daily), "thisLaunch" (Session).
  GameplayStats* launch();
  // Removes the statistics object at once (the end of a launch).
  void quitLaunch();
  // Moves the virtual clock on by the seconds and runs one frame.
  void advance(double seconds);

  std::unique_ptr<engine::VirtualClock> clock;
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  engine::GameObject* statsObject = nullptr;
  int64_t zoneOffset = 0;
};

}  // namespace statstest
