/*
 * Runs as a coroutine that resumes at each end of frame until game time passes the end, then makes
 * the closing calls.
 */
#include "ui/anim/TransitionHelper.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(TransitionHelper) {}

Routine TransitionHelper::Transition(float totalTime, std::function<void(float)> transition,
                                     std::function<void()> callback) {
  const double start = Time::time();
  const double end = start + totalTime;
  // With totalTime 2 and start 10, time 10.5 passes 0.25. Zero or negative durations skip the
  // loop, so both closing calls come without a wait and nothing divides by zero.
  if (totalTime > 0) {
    while (Time::time() <= end) {
      if (transition) transition(static_cast<float>((Time::time() - start) / totalTime));
      co_await WaitEndOfFrame{};
    }
  }
  if (transition) transition(1.0f);
  if (callback) callback();
}
