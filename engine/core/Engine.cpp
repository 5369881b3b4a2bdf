/*
 * Owns the lifecycle, scheduler and routines and drives them in a fixed order, one step per frame.
 * Other code reaches the engine through a single global pointer that the constructor sets. run
 * repeats step and pace until a quit is requested or the frame limit is reached. Time lives in a
 * shared state that advanceTime updates first, so everything later in the frame sees the same
 * values. The destructor calls shutdown, which does its work once.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Find.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Routines.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time_State.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(Clock* clock) {
  if (currentEngine) Log::error("Engine: a second engine replaces the first");
  if (!clock) {
    _ownClock = std::make_unique<VirtualClock>();
    clock = _ownClock.get();
  }
  _clock = clock;
  _lifecycle = std::make_unique<Lifecycle>();
  _scheduler = std::make_unique<Scheduler>();
  _routines = std::make_unique<Routines>();
  currentEngine = this;
  Time::State& t = Time::state();
  t = Time::State{};
  t.clock = _clock;
  t.realStart = _clock->realSeconds();
  // The first frame's delta is measured from here, not from the clock's zero.
  t.lastReal = t.realStart;
}

Engine::~Engine() {
  // Must come first: quit callbacks and unloading still need the current engine and its clock.
  shutdown();
  Time::state().clock = nullptr;
  // A later engine may have taken the pointer, and then it stays.
  if (currentEngine == this) currentEngine = nullptr;
}

Engine& Engine::current() {
  // The entry points that code reaches without an engine check exists() first; anything else
  // that gets here without one is a fault in the engine, better named than a null access.
  if (!currentEngine) {
    Log::error("Engine: used while none exists");
    std::abort();
  }
  return *currentEngine;
}
bool Engine::exists() { return currentEngine != nullptr; }
void Engine::reportMissing(std::string_view what) { Log::error(cat(what, " without an engine")); }

void Engine::addModule(EngineModule* module) { _modules.push_back(module); }
void Engine::removeModule(EngineModule* module) { std::erase(_modules, module); }

void Engine::advanceTime() {
  Time::State& t = Time::state();
  _clock->frameStarting();
  double real = _clock->realSeconds();
  // A clock that steps back counts as no time passed.
  double elapsed = std::max(0.0, real - t.lastReal);
  t.lastReal = real;
  _frameStartReal = real;
  t.frameCount += 1;
  // A long frame (a stall, a breakpoint) is cut so that game time does not jump.
  float unscaled = float(std::min<double>(elapsed, t.maximumDelta));
  t.unscaledDelta = unscaled;
  t.unscaledTime += unscaled;
  // With a maximumDelta of 0.1 and a timeScale of 0.5, a stall of 2 s adds 0.1 s of unscaled time
  // and 0.05 s of game time.
  t.delta = unscaled * t.timeScale;
  t.time += t.delta;
  t.fixedAccumulator += t.delta;
}

void Engine::runFixedSteps() {
  Time::State& t = Time::state();
  // Steps are due while the accumulated scaled time covers one; tiny float residue aside.
  while (t.fixedAccumulator + 1e-9 >= t.fixedDelta) {
    // The remainder carries over: 0.05 s at a fixedDelta of 0.02 runs two steps and leaves 0.01
    // for the next frame.
    t.fixedAccumulator -= t.fixedDelta;
    t.inFixedStep = true;
    t.fixedTime += t.fixedDelta;
    // Repeated in each step, because the step before may have created behaviours that need start
    // before their first fixedUpdate.
    _lifecycle->runStarts();
    _lifecycle->runList(Lifecycle::FixedUpdate);
    for (EngineModule* m : _modules) m->physicsStep(t.fixedDelta);
    t.inFixedStep = false;
  }
}

void Engine::step() {
  advanceTime();
  for (EngineModule* m : _modules) m->beginFrame();
  SceneManager::processPending();
  _lifecycle->runStarts();
  runFixedSteps();
  _lifecycle->runStarts();
  _lifecycle->runList(Lifecycle::Update);
  _routines->run(false);
  _scheduler->run();
  // Behaviours made during update, routines or delayed calls get their start before lateUpdate.
  _lifecycle->runStarts();
  _lifecycle->runList(Lifecycle::LateUpdate);
  for (EngineModule* m : _modules) m->render();
  _routines->run(true);
  _lifecycle->flushDestroyQueue();
  // Destroyed components wait in the graveyard until here, after the frame's callbacks have
  // returned.
  _lifecycle->freeGraveyard();
  for (EngineModule* m : _modules) m->endFrame();
}

void Engine::pace() {
  int fps = Time::targetFrameRate();
  if (!_clock->paces() || fps <= 0) return;
  // Measured from the frame's start, so work counts: at 50 fps, 8 ms of work leaves 12 ms to
  // sleep. A late frame does not sleep.
  double target = _frameStartReal + 1.0 / fps;
  double now = _clock->realSeconds();
  if (target > now) std::this_thread::sleep_for(std::chrono::duration<double>(target - now));
}

void Engine::run(int64_t maxFrames) {
  // A negative limit means no limit. A quit requested during a step lets that frame finish.
  for (int64_t i = 0; (maxFrames < 0 || i < maxFrames) && !_quitRequested; ++i) {
    step();
    pace();
  }
}

namespace {
template <class F>
void forEachBehaviour(F&& fn) {
  // Collected before any call, since a callback may create or destroy objects; Refs that have died
  // by their turn are skipped.
  std::vector<Ref<Behaviour>> all;
  forEachSceneObject(false, [&](GameObject* g) {
    for (auto& c : g->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) all.emplace_back(b);
  });
  for (auto& r : all)
    if (Behaviour* b = r.get()) fn(b);
}
}  // namespace

void Engine::setApplicationPaused(bool paused) {
  forEachBehaviour([paused](Behaviour* b) { b->onApplicationPause(paused); });
}

void Engine::setApplicationFocus(bool focused) {
  forEachBehaviour([focused](Behaviour* b) { b->onApplicationFocus(focused); });
}

void Engine::shutdown() {
  if (_shutDown) return;
  // Set before the callbacks, so a shutdown called from onApplicationQuit returns at once.
  _shutDown = true;
  forEachBehaviour([](Behaviour* b) { b->onApplicationQuit(); });
  SceneManager::discardPending();
  SceneManager::unloadAll();
  _lifecycle->flushDestroyQueue();
  _lifecycle->freeGraveyard();
}

}  // namespace engine
