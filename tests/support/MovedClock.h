#pragma once
// Real time that the test advances (a 60th of a second a frame, and whatever the test moves it
// by, also while the app is closed), on a wall clock that starts at a fixed date.
#include <chrono>

#include "engine/core/Time.h"

class MovedClock : public engine::Clock {
public:
  double realSeconds() override { return _real; }
  std::chrono::system_clock::time_point wallNow() override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1714564800)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(_real));
  }
  void frameStarting() override { _real += 1.0 / 60; }
  void advance(double seconds) { _real += seconds; }

private:
  double _real = 0;
};
