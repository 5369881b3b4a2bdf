#pragma once
// The one owner of time. The main loop advances it once per frame from its clock; nothing
// else reads the system clock for game purposes. Tests and headless runs use a virtual
// clock that advances a fixed amount per frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

// The source of real time and of the wall clock.
class Clock {
public:
  virtual ~Clock() = default;
  // Seconds since the clock started, never going back.
  virtual double realSeconds() = 0;
  // The current wall-clock time.
  virtual std::chrono::system_clock::time_point wallNow() = 0;
  // Called by the main loop as each frame begins; a virtual clock advances here.
  virtual void frameStarting() {}
  // Whether the main loop should sleep to keep the target frame rate.
  virtual bool paces() const { return false; }
};

// The machine's clocks.
class SystemClock final : public Clock {
public:
  SystemClock();
  double realSeconds() override;
  std::chrono::system_clock::time_point wallNow() override;
  bool paces() const override { return true; }

private:
  std::chrono::steady_clock::time_point _start;
};

// A clock that moves only when told: `step` seconds per frame (0: only by advance()).
class VirtualClock final : public Clock {
public:
  explicit VirtualClock(double step = 1.0 / 60.0,
                        std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::now());
  double realSeconds() override { return _now; }
  std::chrono::system_clock::time_point wallNow() override;
  void frameStarting() override { _now += _step; }
  void advance(double seconds) { _now += seconds; }
  void setStep(double step) { _step = step; }
  double step() const { return _step; }

private:
  double _now = 0;
  double _step;
  std::chrono::system_clock::time_point _wallStart;
};

class Time {
public:
  // Game-time seconds of the current frame (scaled; 0 while the time scale is 0).
  static float deltaTime();
  static float unscaledDeltaTime();
  // Game time since start-up (scaled), and unscaled time since start-up.
  static double time();
  static double unscaledTime();
  // Real time since start-up, read at the start of the frame.
  static double realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(float scale);
  // Frames since the app was launched; scene loads do not reset it.
  static int64_t frameCount();
  // Length of one physics step (0.02 s unless set).
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  // Game time of the current physics step.
  static double fixedTime();
  // Whether the code runs inside a physics step.
  static bool inFixedTimeStep();
  // Longest game time one frame may take (longer frames are cut; default 1/3 s).
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  // Frames per second the main loop aims at (60 unless set); -1 means as fast as possible.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  // Vertical sync count (0 off); the window honours it.
  static int vSyncCount();
  static void setVSyncCount(int count);

  // Wall clock.
  static std::chrono::system_clock::time_point now();
  // A clock the user cannot move by changing the device time; null when none is set.
  using TrustedClock = std::function<std::optional<std::chrono::system_clock::time_point>()>;
  static void setTrustedClock(TrustedClock clock);
  static std::optional<std::chrono::system_clock::time_point> trustedNow();

private:
  friend class Engine;
  struct State;
  static State& state();
};

}  // namespace engine
