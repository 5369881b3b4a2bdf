#pragma once
// Code outside the scene's renderers (the UI) that adds draw commands to each frame. Hooks run
// once per frame during rendering, after the renderers, by `order` and then by when they were
// added.
#include <functional>

namespace engine {

class RenderQueue;

class RenderHooks {
public:
  // Returns an id for remove().
  static int add(std::function<void(RenderQueue&)> fn, int order = 0);
  // Removing during a run is allowed; the hook does not run again.
  static void remove(int id);
  // Runs every hook on the queue (the render module's use).
  static void run(RenderQueue& queue);
  static int count();
};

}  // namespace engine
