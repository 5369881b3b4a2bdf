#pragma once
// Asks for the UI layout pass in every frame's render phase (it runs when something changed),
// also when nothing draws the canvases (headless frames not drawn), so that the layout never
// depends on drawing. The canvases' render hooks ask as well; the pass runs once either way.
#include "engine/core/Engine.h"

namespace engine {

class UIModule : public EngineModule {
public:
  void render() override;
};

}  // namespace engine
