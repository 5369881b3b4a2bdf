#pragma once
// The main loop and the owner of the engine's run-time state. One Engine exists at a time;
// the program and each test make their own.
//
// One frame (Engine::step), in this order:
//   1. time advances from the clock (frame count + 1; scaled and unscaled delta)
//   2. modules' beginFrame: input, web polling
//   3. pending scene loads and unloads advance
//   4. start for behaviours enabled since the last pass
//   5. the physics steps that scaled time asks for, each: start pass, every fixedUpdate,
//      then each module's physicsStep (simulation, then contact and trigger callbacks)
//   6. start pass, every update
//   7. routines (frame, game-time, real-time and asynchronous waits), then delayed calls
//   8. start pass, every lateUpdate
//   9. modules' render
//  10. routines waiting for the end of the frame
//  11. objects destroyed during the frame go; modules' endFrame
// Within a phase behaviours run in the order they were started; for one scene file that
// is file order, depth first, components in order.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"

namespace engine {

// A facility that the frame loop drives: input, physics, rendering, audio, web.
class EngineModule {
public:
  virtual ~EngineModule() = default;
  virtual void beginFrame() {}
  // One physics step of `dt` seconds: simulate, then deliver contacts.
  virtual void physicsStep(float dt) {}
  virtual void render() {}
  virtual void endFrame() {}
};

class Lifecycle;
class Scheduler;
class Routines;

class Engine {
public:
  // Uses `clock` (not owned) or, when null, a virtual clock of 1/60 s per frame.
  explicit Engine(Clock* clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine in use; only while one exists (see exists).
  static Engine& current();
  static bool exists();
  // Logs "<what> without an engine" as an error. For the entry points that code can reach
  // while no engine exists, which then do nothing instead of reaching for one.
  static void reportMissing(std::string_view what);

  // Modules are driven in the order added; not owned.
  void addModule(EngineModule* module);
  void removeModule(EngineModule* module);

  // Runs one frame.
  void step();
  // Runs frames until quit() or `maxFrames` frames (-1: no limit).
  void run(int64_t maxFrames = -1);
  void quit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  // The app goes to the background (true) or returns (false).
  void setApplicationPaused(bool paused);
  void setApplicationFocus(bool focused);
  // Calls onApplicationQuit on every behaviour and unloads every scene.
  void shutdown();

  Clock& clock() { return *_clock; }
  VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(_clock); }
  Lifecycle& lifecycle() { return *_lifecycle; }
  Scheduler& scheduler() { return *_scheduler; }
  Routines& routines() { return *_routines; }

private:
  void advanceTime();
  void runFixedSteps();
  void pace();

  std::unique_ptr<Clock> _ownClock;
  Clock* _clock;
  std::unique_ptr<Lifecycle> _lifecycle;
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<Routines> _routines;
  std::vector<EngineModule*> _modules;
  bool _quitRequested = false;
  bool _shutDown = false;
  double _frameStartReal = 0;
};

}  // namespace engine
