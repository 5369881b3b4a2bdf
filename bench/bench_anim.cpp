// Per-frame cost of animators and tweens.
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"

using namespace engine;

namespace {
// A component whose property goes through the registry, not a direct setter.
class Glow : public Behaviour {
  TW_CLASS(Glow, Behaviour)
public:
  float intensity = 0;
  Color tint = Color::white();
};

// The names here must match the rest of the benchmark: "Limb" is the child created under each rig,
// and "intensity" and "color" are the fields registered for Glow.
const char* controllerJSON = R"({"states": [{"name": "Idle", "clip": {"wrap": "loop", "curves": [
  {"component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [0.5, 1], [1, 0]]},
  {"component": "Transform", "property": "localPosition.y", "keys": [[0, 0], [1, 2]], "interpolation": "hermite"},
  {"path": "Limb", "component": "Transform", "property": "localRotation", "keys": [[0, 0], [1, 90]]},
  {"component": "Glow", "property": "intensity", "keys": [[0, 0], [1, 1]]},
  {"component": "Glow", "property": "color.a", "keys": [[0, 1], [1, 0]]}]}}]})";
}  // namespace

TW_REGISTER(Glow) {
  r.field("intensity", &Glow::intensity);
  // Registered as "color" although the member is tint; the controller's color.a curve refers to
  // this name.
  r.field("color", &Glow::tint);
}

// Frames of `range` animated objects, each with five curves on three properties.
static void BM_AnimatorFrame(benchmark::State& state) {
  Engine engine;
  SceneManager::createScene("Bench");
  std::string error;
  // Parsed once, outside the timed loop, and the result is handed to each animator.
  auto ctl = AnimatorController::fromJSON(*JSONNode::parse(controllerJSON), "bench", error);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* g = GameObject::create("Rig");
    GameObject::create("Limb", g);
    g->addComponent<Glow>();
    g->addComponent<Animator>()->setController(ctl);
  }
  // One untimed step first, so work done only on the first frame stays out of the measurement.
  engine.step();
  // A whole engine step is timed, so the figure includes the engine's general frame work as well
  // as the animators.
  for (auto _ : state) engine.step();
  // Counts objects, not frames: 10 iterations with 100 objects report 1000 items.
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel("animated objects per second");
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

// One advance of 500 running tweens (the most the game asks room for).
static void BM_TweenAdvance(benchmark::State& state) {
  Engine engine;
  SceneManager::createScene("Bench");
  TweenModule module;
  Tween::reserve(500);
  // Argument 1 tweens a colour on a Glow component, and 0 moves the transform.
  const bool property = state.range(0) == 1;
  for (int i = 0; i < 500; ++i) {
    GameObject* g = GameObject::create("T");
    if (property) {
      g->addComponent<Glow>();
      // The huge duration keeps the tweens from finishing during the run, so each iteration
      // advances the full 500.
      Tween::color(g, Color::clear(), 1e9f).setEase(Ease::InOutCubic);
    } else {
      Tween::moveLocal(g, {1, 2, 0}, 1e9f).setEase(Ease::InOutCubic);
    }
  }
  // Only the tween module is advanced, by a fixed sixtieth of a second for both time arguments, so
  // the rest of the engine's frame is not part of the cost.
  for (auto _ : state) module.advance(1.0f / 60, 1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 500);
  state.SetLabel(property ? "registry colour tweens" : "transform tweens");
}
BENCHMARK(BM_TweenAdvance)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
