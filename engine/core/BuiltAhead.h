#pragma once
// Objects built ahead of their scene's load (a scene preloaded over a splash's frames) sit in no
// scene and asleep until it. What constructing them does to shared state (a manager taking its
// slot, a draw from the shared random numbers) waits for that load too, and then happens in the
// order the objects were made, so that the loaded scene is the one a load made at once gives.
#include <functional>
#include <vector>

namespace engine {

class BuiltAhead {
public:
  using Effects = std::vector<std::function<void()>>;

  // Runs `effect` now, or keeps it for the load when the object is being built ahead.
  static void whenLoaded(std::function<void()> effect);

  // The builder's side: the effects of objects made while a scope lives go to `kept`.
  class Scope {
  public:
    explicit Scope(Effects& kept);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    Effects* _previous;
  };
  // Runs kept effects in order and empties the list.
  static void run(Effects& kept);
};

}  // namespace engine
