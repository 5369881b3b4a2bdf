// Frame cost of the scene model and the cost of copying templates.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace {
// A behaviour with a little per-frame and per-step work.
class Spinner : public Behaviour {
  TW_CLASS(Spinner, Behaviour)
public:
  void update() override { angle += speed * Time::deltaTime(); }
  void fixedUpdate() override { steps++; }
  float angle = 0, speed = 90;
  int steps = 0;
};

// A behaviour with no frame code: it must cost nothing per frame.
class Idle : public Behaviour {
  TW_CLASS(Idle, Behaviour)
public:
  int value = 0;
};
}  // namespace

// Only speed is registered, which is the key the template text sets; angle and steps are running
// state and are left out.
TW_REGISTER(Spinner) {
  r.field("speed", &Spinner::speed);
}
TW_REGISTER(Idle) {
  r.field("value", &Idle::value);
}

static void BM_FrameWith10000Behaviours(benchmark::State& state) {
  Engine engine;
  SceneManager::createScene("Bench");
  const int n = 10000;
  const bool idle = state.range(0) == 1;
  // 1,000 objects with 10 behaviours each make the 10,000 counted as items below. Changing either
  // 10 alone would make the item rate wrong.
  for (int i = 0; i < n / 10; ++i) {
    GameObject* g = GameObject::create("O");
    for (int k = 0; k < 10; ++k) {
      if (idle) g->addComponent<Idle>();
      else g->addComponent<Spinner>();
    }
  }
  // One step outside the timed loop keeps the first frame after creation out of the measurement.
  engine.step();
  for (auto _ : state) engine.step();
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(idle ? "behaviours without frame code" : "behaviours with update and fixedUpdate");
}
BENCHMARK(BM_FrameWith10000Behaviours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

namespace {
// Builds one root with objects - 1 direct children: 50 gives Part1 to Part49. The comma goes
// before each child but the first, so a count of 1 leaves a valid empty array. The root's Spinner
// gives no speed, while each child sets 10.
std::string templateText(int objects) {
  std::string kids;
  for (int i = 1; i < objects; ++i) {
    if (i > 1) kids += ",";
    kids += R"({"name": "Part)" + std::to_string(i) + R"(", "position": [1, 0, 0], "components": [{"type": "Spinner", "speed": 10}]})";
  }
  return R"({"objects": [{"name": "Root", "components": [{"type": "Spinner"}], "children": [)" + kids + "]}]}";
}
}  // namespace

static void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
  // The process id in the name keeps benchmark runs going on at the same time out of each other's
  // folders.
  auto dir = std::filesystem::temp_directory_path() / ("tw-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "templates" / "fifty.json") << templateText(50);
  // Must come before the first instantiateTemplate call, which finds the template by its bare
  // name.
  SceneBuilder::setContentRoot(dir.string());
  Engine engine;
  SceneManager::createScene("Bench");
  const bool fromLive = state.range(0) == 1;
  // Made in both modes, so the first load of the template falls outside the timing. It stays in
  // the scene, so each timed step includes this tree too.
  GameObject* original = instantiateTemplate("fifty");
  for (auto _ : state) {
    GameObject* copy = fromLive ? instantiate(original) : instantiateTemplate("fifty");
    benchmark::DoNotOptimize(copy);
    // The destroy and the step are timed along with the copy, so the result is the cost of a whole
    // create, destroy and frame cycle, not of copying alone.
    Object::destroy(copy);
    engine.step();
  }
  state.SetLabel(fromLive ? "copy of a live tree" : "from the template file (parsed once, cached)");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
