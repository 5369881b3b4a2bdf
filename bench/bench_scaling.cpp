// Bookkeeping that must stay linear: each case handles n items (10 .. 10,000) and reports the
// time per item ("per_item"), which should hardly change with n.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"
#include "framework/time/Timer.h"
#include "framework/time/Timers.h"
#include "gameplay/pickups/PickUp.h"
#include "gameplay/pickups/PickUps.h"

using namespace engine;

namespace {

void perItem(benchmark::State& state, int64_t n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_item"] =
      benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// An engine with a 2D physics world and an empty scene.
struct World {
  Engine engine;
  Physics2DModule physics;
  World() {
    Time::setFixedDeltaTime(1.0f / 60.0f);
    engine.addModule(&physics);
    SceneManager::createScene("Bench");
  }
  ~World() { engine.removeModule(&physics); }
};

Vector3 spot(int i) { return Vector3(float(i % 100) * 3.0f, float(i / 100) * 3.0f, 0); }

std::vector<GameObject*> staticBoxes(int n) {
  std::vector<GameObject*> out;
  for (int i = 0; i < n; ++i) {
    GameObject* o = GameObject::create("Box");
    o->transform()->setPosition(spot(i));
    o->addComponent<BoxCollider2D>();
    out.push_back(o);
  }
  return out;
}

void destroyAll(const std::vector<GameObject*>& objects) {
  for (GameObject* o : objects) Object::destroy(o);
}

// A catalog of n records and an inventory over it holding one of each, in a fresh data folder
// (TW_BENCH_DIR picks where; default: temp).
struct Shelf {
  std::string folder;
  std::unique_ptr<Engine> engine;
  Catalog* catalog = nullptr;
  Inventory* inventory = nullptr;

  explicit Shelf(int n) {
    const char* base = std::getenv("TW_BENCH_DIR");
    namespace fs = std::filesystem;
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "tw-bench-shelf-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    DataFolder::setRoot(folder);
    engine = std::make_unique<Engine>();
    SceneManager::createScene("Shelf");
    JSONNode doc = JSONNode::object();
    JSONNode records = doc.set("items", JSONNode::array());
    for (int i = 0; i < n; ++i) {
      JSONNode r = records.add(JSONNode::object());
      r.set("id", id(i));
      r.set("maxAmount", 1);
    }
    JSONIO::writeToPrefs(doc, "ShelfCatalog", false);
    GameObject* cg = GameObject::create("ShelfCatalog");
    cg->setActive(false);
    catalog = cg->addComponent<Catalog>();
    catalog->storageName = "ShelfCatalog";
    catalog->readOnAwake = true;
    catalog->readOnly = true;
    cg->setActive(true);
    GameObject* ig = GameObject::create("ShelfInventory");
    ig->setActive(false);
    inventory = ig->addComponent<Inventory>();
    inventory->storageName = "ShelfInventory";
    inventory->referenceCatalog = Ref<Catalog>(catalog);
    ig->setActive(true);
  }
  ~Shelf() {
    engine.reset();
    Prefs::deleteAll();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  static std::string id(int i) { return cat("item_", i); }
};

}  // namespace

// One look-up by id of each of the n items of a catalog.
static void BM_CatalogLookUpsById(benchmark::State& state) {
  const int n = int(state.range(0));
  Shelf shelf(n);
  std::vector<std::string> ids;
  for (int i = 0; i < n; ++i) ids.push_back(Shelf::id(i));
  for (auto _ : state)
    for (const std::string& id : ids) benchmark::DoNotOptimize(shelf.catalog->getItemWithId(id));
  if (shelf.catalog->Length() != size_t(n)) state.SkipWithError("the catalog did not read");
  perItem(state, n);
}
BENCHMARK(BM_CatalogLookUpsById)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// An inventory of n items (one of each of a catalog of n) read back from its stored document.
static void BM_InventoryReadBack(benchmark::State& state) {
  const int n = int(state.range(0));
  Shelf shelf(n);
  for (const auto& prototype : shelf.catalog->items) shelf.inventory->add(prototype);
  shelf.inventory->writeToLocalStorage();
  for (auto _ : state) shelf.inventory->readFromLocalStorage();
  if (shelf.inventory->Length() != size_t(n)) state.SkipWithError("the inventory did not read back");
  perItem(state, n);
}
BENCHMARK(BM_InventoryReadBack)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// A timer store with n persistent timers running, claimed, far from their end.
struct TimerShelf {
  Engine engine;
  Timers* timers = nullptr;
  explicit TimerShelf(int n) {
    SceneManager::createScene("Timers");
    GameObject* o = GameObject::create("Timers");
    o->setActive(false);
    timers = o->addComponent<Timers>();
    timers->storageName = "BenchTimers";
    o->setActive(true);
    for (int i = 0; i < n; ++i) timers->add(std::make_shared<Timer>(1e6, nullptr, Timer::Type::ONCE, 0))->registerTimer();
  }
  ~TimerShelf() { Prefs::deleteAll(); }
};

// The store's per-frame update with n running timers.
static void BM_TimersFrame(benchmark::State& state) {
  const int n = int(state.range(0));
  TimerShelf shelf(n);
  for (auto _ : state) shelf.timers->update();
  if (shelf.timers->items.size() != size_t(n)) state.SkipWithError("timers ended");
  perItem(state, n);
}
BENCHMARK(BM_TimersFrame)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// Among n running persistent timers the oldest ends and a new one starts, each stored at once
// ("per_item" is per timer ended and added).
static void BM_PersistentTimerEndedAndAdded(benchmark::State& state) {
  const int n = int(state.range(0));
  TimerShelf shelf(n);
  for (auto _ : state) {
    shelf.timers->remove(shelf.timers->items.front().get());
    shelf.timers->add(std::make_shared<Timer>(1e6, nullptr, Timer::Type::ONCE, 0))->registerTimer();
  }
  if (shelf.timers->items.size() != size_t(n)) state.SkipWithError("timers lost");
  perItem(state, 1);
}
BENCHMARK(BM_PersistentTimerEndedAndAdded)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// n pick-ups waking below an inactive holder, each joining its set.
static void BM_PickUpsJoinTheirSet(benchmark::State& state) {
  const int n = int(state.range(0));
  World w;
  PickUps* set = GameObject::create("Coins")->addComponent<PickUps>();
  for (auto _ : state) {
    state.PauseTiming();
    GameObject* holder = GameObject::create("Level");
    holder->setActive(false);
    for (int i = 0; i < n; ++i) {
      auto* p = GameObject::create("Coin", holder)->addComponent<PickUp>();
      p->pickUps = Ref<PickUps>(set);
    }
    state.ResumeTiming();
    holder->setActive(true);
    state.PauseTiming();
    if (set->items.size() < size_t(n)) state.SkipWithError("the pick-ups did not join");
    Object::destroy(holder);
    w.engine.step();
    set->items.clear();
    state.ResumeTiming();
  }
  perItem(state, n);
}
BENCHMARK(BM_PickUpsJoinTheirSet)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// n static colliders (no body of their own) removed in the order they were made.
static void BM_StaticCollidersRemoved(benchmark::State& state) {
  const int n = int(state.range(0));
  World w;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<GameObject*> boxes = staticBoxes(n);
    w.engine.step();
    state.ResumeTiming();
    destroyAll(boxes);
    w.engine.step();
  }
  perItem(state, n);
}
BENCHMARK(BM_StaticCollidersRemoved)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// A physics step with 10,000 static colliders and a ball bouncing on them: each collider static
// on its own (/0), and the same colliders on one static body they share (/1, the reference).
static void BM_StaticCollidersStep(benchmark::State& state) {
  const bool shared = state.range(0) == 1;
  World w;
  GameObject* holder = nullptr;
  if (shared) {
    holder = GameObject::create("Ground");
    holder->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
  }
  std::vector<GameObject*> boxes = staticBoxes(10000);
  if (holder)
    for (GameObject* o : boxes) o->transform()->setParent(holder->transform(), true);
  GameObject* ball = GameObject::create("Ball");
  ball->transform()->setPosition(Vector3(31, 8, 0));
  ball->addComponent<Rigidbody2D>();
  ball->addComponent<BoxCollider2D>();
  w.engine.step();
  for (auto _ : state) w.physics.physicsStep(1.0f / 60.0f);
  state.SetLabel(shared ? "on one shared body" : "static on their own");
}
BENCHMARK(BM_StaticCollidersStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// n static colliders each changed twice in one frame, then rebuilt.
static void BM_CollidersChanged(benchmark::State& state) {
  const int n = int(state.range(0));
  World w;
  std::vector<GameObject*> boxes = staticBoxes(n);
  w.engine.step();
  float size = 1;
  for (auto _ : state) {
    size = size == 1 ? 1.5f : 1;
    for (GameObject* o : boxes) {
      auto* c = o->getComponent<BoxCollider2D>();
      c->setSize(Vector2(size, size));
      c->setOffset(Vector2(0, size - 1));
    }
    w.engine.step();
  }
  perItem(state, n);
}
BENCHMARK(BM_CollidersChanged)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// n bodies made in one frame, each with a hinge to the world.
static void BM_BodiesWithHingeAttached(benchmark::State& state) {
  const int n = int(state.range(0));
  World w;
  for (auto _ : state) {
    std::vector<GameObject*> made;
    for (int i = 0; i < n; ++i) {
      GameObject* o = GameObject::create("Body");
      o->transform()->setPosition(spot(i));
      o->addComponent<Rigidbody2D>();
      o->addComponent<BoxCollider2D>();
      o->addComponent<HingeJoint2D>();
      made.push_back(o);
    }
    w.engine.step();
    state.PauseTiming();
    destroyAll(made);
    w.engine.step();
    state.ResumeTiming();
  }
  perItem(state, n);
}
BENCHMARK(BM_BodiesWithHingeAttached)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// n top-level objects destroyed in the order they were made, and n more by unloading their scene.
static void BM_SceneRootsRemoved(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool unload = state.range(1) == 1;
  Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    Scene* scene = SceneManager::createScene("Roots");
    SceneManager::setActiveScene(scene);
    std::vector<GameObject*> made;
    for (int i = 0; i < n; ++i) made.push_back(GameObject::create("Root"));
    state.ResumeTiming();
    if (unload) {
      SceneManager::unloadScene(scene);
    } else {
      destroyAll(made);
      engine.step();
    }
    state.PauseTiming();
    if (!unload) SceneManager::unloadScene(scene);
    engine.step();
    state.ResumeTiming();
  }
  perItem(state, n);
  state.SetLabel(unload ? "scene unloaded" : "objects destroyed");
}
BENCHMARK(BM_SceneRootsRemoved)
    ->ArgsProduct({benchmark::CreateRange(10, 10000, 10), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// n delayed calls falling due in one frame.
static void BM_DelayedCallsDue(benchmark::State& state) {
  const int n = int(state.range(0));
  Engine engine;
  SceneManager::createScene("Calls");
  GameObject* owner = GameObject::create("Owner");
  Scheduler scheduler;
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) scheduler.schedule(owner, "call", [&ran] { ++ran; }, 0);
    scheduler.run();
  }
  if (ran != n * int(state.iterations())) state.SkipWithError("not every call ran");
  perItem(state, n);
}
BENCHMARK(BM_DelayedCallsDue)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// n behaviours with a pending delayed call each destroyed, while n other calls wait.
static void BM_InvokingBehavioursDestroyed(benchmark::State& state) {
  const int n = int(state.range(0));
  World w;
  GameObject* keeper = GameObject::create("Keeper");
  auto* kept = keeper->addComponent<Rigidbody2D>();
  for (int i = 0; i < n; ++i) Engine::current().scheduler().schedule(kept, "later", [] {}, 1e9);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<GameObject*> made;
    for (int i = 0; i < n; ++i) {
      GameObject* o = GameObject::create("Invoker");
      auto* b = o->addComponent<Rigidbody2D>();
      Engine::current().scheduler().schedule(b, "later", [] {}, 1e9);
      made.push_back(o);
    }
    state.ResumeTiming();
    destroyAll(made);
    w.engine.step();
  }
  perItem(state, n);
}
BENCHMARK(BM_InvokingBehavioursDestroyed)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// n run-time listeners removed in the order they were added (the first-removed and the
// last-removed ends of the list both matter).
static void BM_ListenersRemoved(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool newestFirst = state.range(1) == 1;
  Event<int> event;
  int sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Subscription> subs;
    subs.reserve(size_t(n));
    for (int i = 0; i < n; ++i) subs.push_back(event.addListener([&sum](int v) { sum += v; }));
    state.ResumeTiming();
    if (newestFirst)
      for (size_t i = subs.size(); i-- > 0;) subs[i].reset();
    else
      for (auto& s : subs) s.reset();
  }
  if (event.listenerCount() != 0) state.SkipWithError("listeners left");
  perItem(state, n);
  state.SetLabel(newestFirst ? "newest first" : "oldest first");
}
BENCHMARK(BM_ListenersRemoved)
    ->ArgsProduct({benchmark::CreateRange(10, 10000, 10), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
