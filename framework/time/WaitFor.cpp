/*
 * Suspends for one frame per loop pass, frameCount times.
 */
#include "framework/time/WaitFor.h"

engine::Routine WaitFor::Frames(int frameCount) {
  for (int i = 0; i < frameCount; ++i) co_await engine::WaitFrames{1};
}
