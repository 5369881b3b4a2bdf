// Cost of one frame on the offscreen backend at 540 x 960: 2,000 sprites and 300
// screen-space quads standing in for UI elements.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A round 32 x 32 sprite picture with soft edges.
std::shared_ptr<Texture> ball() {
  auto t = std::make_shared<Texture>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
      // Opaque out to radius 0.75, then fading to 0 at radius 1, a rim of 4 pixels. Pixel (0, 15)
      // lies at about 0.969 and gets alpha 0.12; the corners lie beyond 1 and clamp to 0.
      float a = Mathf::clamp01((1 - std::sqrt(dx * dx + dy * dy)) * 4);
      t->setPixel(x, y, Color32(uint8_t(120 + x * 4), uint8_t(200 - y * 3), 230, Color32::toByte(a)));
    }
  return t;
}

struct World {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<RenderModule> render;
  int hook = -1;

  explicit World(int quality) {
    engine = std::make_unique<Engine>();
    Screen::setSize(540, 960);
    QualitySettings::setQualityLevel(quality);
    SceneManager::createScene("Bench");
    render = std::make_unique<RenderModule>();
    GameObject* cam = GameObject::create("Camera");
    cam->transform()->setPosition({0, 0, 10});
    cam->addComponent<Camera>()->orthographicSize = 9.6f;
    // The fixed seed gives each World the same scene, so quality levels are compared on equal
    // work. A draw added or moved here shifts the values after it.
    Random rnd(3);
    auto sprite = Sprite::ofTexture(ball(), {0.5f, 0.5f}, 64);  // half a unit, 27 pixels across
    for (int i = 0; i < 2000; ++i) {
      GameObject* g = GameObject::create("S");
      // The view reaches 5.4 units to each side (9.6 * 540 / 960) and 9.6 up and down, so some
      // sprites can lie across or past its edges.
      g->transform()->setPosition({rnd.range(-5.6f, 5.6f), rnd.range(-10.0f, 10.0f), 0});
      g->transform()->setRotation(Quaternion::euler(0, 0, rnd.range(0.0f, 360.0f)));
      auto* r = g->addComponent<SpriteRenderer>();
      r->sprite = sprite;
      r->sortingOrder = rnd.range(0, 4);
    }
    // UI: 300 panels of 80 x 40 pixels, half of them textured.
    auto panel = std::make_shared<Texture>(16, 8);
    panel->fill(Color32(255, 255, 255, 220));
    std::vector<DrawCommand> quads;
    for (int i = 0; i < 300; ++i) {
      DrawCommand c;
      // The limits are 540 - 80 and 960 - 40, so no panel crosses the screen's edge.
      float x = rnd.range(0.0f, 460.0f), y = rnd.range(0.0f, 920.0f);
      Color col(rnd.value(), rnd.value(), rnd.value(), 0.9f);
      c.vertices = {{{x, y}, col, {0, 0}}, {{x + 80, y}, col, {1, 0}}, {{x + 80, y + 40}, col, {1, 1}}, {{x, y + 40}, col, {0, 1}}};
      c.indices = {0, 1, 2, 0, 2, 3};
      if (i % 2) c.texture = panel;
      quads.push_back(std::move(c));
    }
    // The lambda keeps its own copy of the quads, as the local vector ends with the constructor.
    hook = RenderHooks::add([quads](RenderQueue& q) {
      for (const DrawCommand& c : quads) q.submitScreen(c);
    });
    engine->step();
  }
  ~World() {
    // The hook is registered outside this World: left in, it would add its 300 quads to the next
    // World's frames too.
    RenderHooks::remove(hook);
    // Ended by hand while render still lives; left to the members' reverse order, render would go
    // first.
    engine.reset();
    QualitySettings::reset();
    Screen::reset();
  }
};

// The whole frame: submitting, sorting, projecting, rasterizing.
void BM_RenderFrame(benchmark::State& state) {
  World w(int(state.range(0)));
  // Calls the module directly, with no engine step, so object updates stay out of the time.
  for (auto _ : state) w.render->render();
  state.counters["triangles"] = double(w.render->lastFrame().triangleCount());
  // Read while w lives, since its destructor resets the quality level.
  state.SetLabel(QualitySettings::current().name);
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Only building the frame's triangle lists (what the window backend gets).
void BM_BuildFrame(benchmark::State& state) {
  World w(0);
  for (auto _ : state) benchmark::DoNotOptimize(&w.render->buildFrame());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
