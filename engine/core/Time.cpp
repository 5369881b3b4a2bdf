/*
 * Answers time queries from one shared state and implements the system and virtual clocks. Delta
 * and time switch to the fixed-step values while a physics step runs, so the same game code works
 * in both places. Numeric setters correct or ignore values out of range, and clock queries have a
 * fallback for when no clock is set.
 */
#include "engine/core/Time.h"

#include "engine/core/Time_State.h"

namespace engine {

SystemClock::SystemClock() : _start(std::chrono::steady_clock::now()) {}

double SystemClock::realSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

std::chrono::system_clock::time_point SystemClock::wallNow() { return std::chrono::system_clock::now(); }

VirtualClock::VirtualClock(double step, std::chrono::system_clock::time_point wallStart)
    : _step(step), _wallStart(wallStart) {}

// Wall time follows _now from the given start, so advance(90) moves both readings by 90 seconds.
// The cast drops fractions finer than a system clock tick.
std::chrono::system_clock::time_point VirtualClock::wallNow() {
  return _wallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(_now));
}

// Built on the first call, so static initialisers elsewhere can use it before main.
Time::State& Time::state() {
  static State s;
  return s;
}

float Time::deltaTime() { return state().inFixedStep ? state().fixedDelta : state().delta; }
float Time::unscaledDeltaTime() { return state().unscaledDelta; }
double Time::time() { return state().inFixedStep ? state().fixedTime : state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().clock ? state().clock->realSeconds() - state().realStart : 0.0; }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
int64_t Time::frameCount() { return state().frameCount; }
float Time::fixedDeltaTime() { return state().fixedDelta; }
// Zero or a negative length is ignored and the previous one stays.
void Time::setFixedDeltaTime(float seconds) {
  if (seconds > 0) state().fixedDelta = seconds;
}
double Time::fixedTime() { return state().fixedTime; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }
float Time::maximumDeltaTime() { return state().maximumDelta; }
void Time::setMaximumDeltaTime(float seconds) {
  if (seconds > 0) state().maximumDelta = seconds;
}
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { state().targetFrameRate = fps == 0 ? -1 : fps; }
int Time::vSyncCount() { return state().vSyncCount; }
void Time::setVSyncCount(int count) { state().vSyncCount = count < 0 ? 0 : count; }

std::chrono::system_clock::time_point Time::now() {
  return state().clock ? state().clock->wallNow() : std::chrono::system_clock::now();
}

void Time::setTrustedClock(TrustedClock clock) { state().trusted = std::move(clock); }

// Null both when no clock is set and when the set clock has no answer. The test is needed because
// calling an empty std::function throws.
std::optional<std::chrono::system_clock::time_point> Time::trustedNow() {
  return state().trusted ? state().trusted() : std::nullopt;
}

}  // namespace engine
