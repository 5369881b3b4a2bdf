#pragma once
// Launches of the app over the same stored preferences on a clock the test moves: a timer
// store, the commodities' bundle, an energy and the run prices.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/Engine.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/Timers.h"
#include "progression/energy/Energy.h"
#include "progression/energy/GameplayPrices.h"
#include "support/MovedClock.h"

namespace energytest {

using EnergyClock = MovedClock;

class EnergyTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // One launch; configure runs on the energy and the prices before they wake.
  void launch();
  // Steps a few frames (so the bundle writes), closes the app, lets time pass and launches again.
  void relaunch(double closedSeconds);
  void frames(int n);

  // Scene settings of each launch.
  std::function<void(Energy&)> configureEnergy;
  std::function<void(GameplayPrices&)> configurePrices;

  EnergyClock clock;
  std::unique_ptr<engine::Engine> engine_;
  Timers* timers = nullptr;
  PrefsBundle* bundle = nullptr;
  Energy* energy = nullptr;
  GameplayPrices* prices = nullptr;
};

}  // namespace energytest
