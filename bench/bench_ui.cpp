// Per-frame cost of the UI: the layout pass, the pointer raycast and the draw submission for
// a scrolling list of rows (an icon, a label and a button each).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {
// Hangs a new object under the parent and hands back its RectTransform; callers reach the object
// itself through gameObject() to add further components.
RectTransform* rect(const std::string& name, GameObject* parent, Vector2 size) {
  RectTransform* rt = GameObject::create(name, parent)->addComponent<RectTransform>();
  rt->setSizeDelta(size);
  return rt;
}

// A canvas with a scroll view of `rows` rows.
struct ListScene {
  explicit ListScene(int rows) {
    SceneManager::createScene("Bench");
    GameObject* c = GameObject::create("Canvas");
    c->addComponent<RectTransform>();
    canvas = c->addComponent<Canvas>();
    auto* scaler = c->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    RectTransform* view = rect("View", c, {900, 1600});
    view->gameObject()->addComponent<Image>();
    view->gameObject()->addComponent<RectMask2D>();
    // The height starts at 0 because the ContentSizeFitter below takes it from the preferred
    // height of the column of rows.
    RectTransform* content = rect("Content", view->gameObject(), {900, 0});
    // Anchors and pivot both sit on the top edge, so a growing list extends downward from the top
    // of the view.
    content->setAnchorMin({0, 1});
    content->setAnchorMax({1, 1});
    content->setPivot({0.5f, 1});
    auto* column = content->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 8;
    column->childForceExpandHeight = false;
    content->gameObject()->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = view->gameObject()->addComponent<ScrollRect>();
    scroll->content = content;
    for (int i = 0; i < rows; ++i) {
      RectTransform* row = rect("Row" + std::to_string(i), content->gameObject(), {900, 120});
      auto* h = row->gameObject()->addComponent<HorizontalLayoutGroup>();
      h->spacing = 10;
      // The children keep the sizes given to them here: 100 + 500 + 200 wide with two gaps of 10
      // take 820 of the row's 900.
      h->childControlHeight = h->childControlWidth = false;
      h->childForceExpandHeight = false;
      rect("Icon", row->gameObject(), {100, 100})->gameObject()->addComponent<Image>();
      Text* label = rect("Label", row->gameObject(), {500, 100})->gameObject()->addComponent<Text>();
      label->setText("Item number " + std::to_string(i));
      label->fontSize = 40;
      RectTransform* b = rect("Buy", row->gameObject(), {200, 100});
      b->gameObject()->addComponent<Image>();
      b->gameObject()->addComponent<Button>();
    }
    // One frame runs before any timing, so the work of the first frame stays out of the measured
    // loops.
    engine.step();
  }
  // As a member it is constructed before the constructor body runs, so the engine already exists
  // when the scene and its objects are created.
  Engine engine;
  Canvas* canvas = nullptr;
};
}  // namespace

// The scene is built once outside the loop, so only the rebuild is timed. Items are rows: 1000
// iterations over 20 rows count as 20000 items.
static void BM_UILayoutPass(benchmark::State& state) {
  ListScene s(int(state.range(0)));
  for (auto _ : state) LayoutRebuilder::rebuildAll();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Two list lengths show how the cost grows with the number of rows.
BENCHMARK(BM_UILayoutPass)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_UIRaycast(benchmark::State& state) {
  ListScene s(int(state.range(0)));
  // The layout is settled before the loop, so the raycast is timed alone. DoNotOptimize keeps the
  // compiler from dropping the unused result.
  LayoutRebuilder::rebuildAll();
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::raycastAll({270, 600}));
}
BENCHMARK(BM_UIRaycast)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_UIDrawSubmit(benchmark::State& state) {
  ListScene s(int(state.range(0)));
  LayoutRebuilder::rebuildAll();
  RenderQueue q;
  for (auto _ : state) {
    // The queue is shared by the iterations; without the clear, each one would add its submissions
    // to those of the iterations before.
    q.clear();
    RenderHooks::run(q);
    benchmark::DoNotOptimize(q.size());
  }
}
BENCHMARK(BM_UIDrawSubmit)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
