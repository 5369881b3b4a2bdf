#pragma once
// Routines that wait a number of frames.
#include "engine/core/Routine.h"

class WaitFor {
public:
  // Waits frameCount frames (none for 0 or less), then ends.
  static engine::Routine Frames(int frameCount);
};
