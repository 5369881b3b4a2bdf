#pragma once
// Runs the UI layout pass in every frame's render phase, also when nothing draws the canvases
// (headless runs without a renderer). With a renderer the canvases' render hooks do it too;
// the pass runs once either way.
#include "engine/core/Engine.h"

namespace engine {

class UIModule : public EngineModule {
public:
  void render() override;
};

}  // namespace engine
