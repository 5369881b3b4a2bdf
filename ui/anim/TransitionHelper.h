#pragma once
// A timed 0-to-1 routine: calls `transition` each frame with the elapsed fraction of
// `totalTime` (game time), then with 1, then `callback`.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

class TransitionHelper : public engine::Behaviour {
  TW_CLASS(TransitionHelper, engine::Behaviour)
public:
  // The routine; the caller runs it (startCoroutine).
  static engine::Routine Transition(float totalTime, std::function<void(float)> transition,
                                    std::function<void()> callback = {});
};
