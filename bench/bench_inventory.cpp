// Inventories at scale: an inventory of 5,000 items over a 100-record catalog. Adding the 5,000
// items (each a new stored root record), finding items by catalog id in the full inventory,
// and writing the whole inventory to its data-folder file. TW_BENCH_DIR picks the folder
// (default: temp).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kItems = 5000;
constexpr int kRecords = 100;

std::string recordId(int i) { return cat("item_", i); }

class World {
public:
  World() {
    const char* base = std::getenv("TW_BENCH_DIR");
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "tw-bench-inventory-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    DataFolder::setRoot(folder);
    engine = std::make_unique<Engine>();
    SceneManager::createScene("BenchInventory");

    JSONNode doc = JSONNode::object();
    JSONNode records = doc.set("items", JSONNode::array());
    for (int i = 0; i < kRecords; ++i) {
      JSONNode r = records.add(JSONNode::object());
      r.set("id", recordId(i));
      r.set("title", cat("Item number ", i));
      JSONNode init = r.set("STATE_INIT", JSONNode::object());
      init.set("level", 1);
      init.set("new", true);
    }
    JSONIO::writeToPrefs(doc, "BenchCatalog", false);
    GameObject* cg = GameObject::create("BenchCatalog");
    cg->setActive(false);
    catalog = cg->addComponent<Catalog>();
    catalog->storageName = "BenchCatalog";
    catalog->readOnAwake = true;
    catalog->readOnly = true;
    cg->setActive(true);

    GameObject* ig = GameObject::create("BenchInventory");
    ig->setActive(false);
    inventory = ig->addComponent<Inventory>();
    inventory->storageName = "BenchInventory";
    inventory->localStorageType = JSONComponent::LocalStorageType::FILE;
    inventory->referenceCatalog = Ref<Catalog>(catalog);
    ig->setActive(true);
  }
  ~World() {
    engine.reset();
    Prefs::deleteAll();
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
  // Empties the inventory and adds kItems items, cycling through the catalog.
  void fill() {
    inventory->clear(false);
    for (int i = 0; i < kItems; ++i) inventory->add(catalog->items[size_t(i % kRecords)]);
  }

  std::string folder;
  std::unique_ptr<Engine> engine;
  Catalog* catalog = nullptr;
  Inventory* inventory = nullptr;
};

World& world() {
  static World w;
  return w;
}

void BM_InventoryAdd5000(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.fill();
    benchmark::DoNotOptimize(w.inventory->Length());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_InventoryAdd5000)->Unit(benchmark::kMillisecond);

// The id of the last catalog record is first held at position 99: a lookup walks that far, a
// count walks all 5,000.
void BM_InventoryFindById(benchmark::State& state) {
  World& w = world();
  w.fill();
  const std::string id = recordId(kRecords - 1);
  for (auto _ : state) benchmark::DoNotOptimize(w.inventory->getItemWithId(id));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InventoryFindById);

void BM_InventoryCountById(benchmark::State& state) {
  World& w = world();
  w.fill();
  const std::string id = recordId(kRecords - 1);
  for (auto _ : state) benchmark::DoNotOptimize(w.inventory->getAmountOfItemsWithId(id));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InventoryCountById)->Unit(benchmark::kMicrosecond);

void BM_InventoryWrite5000(benchmark::State& state) {
  World& w = world();
  w.fill();
  for (auto _ : state) w.inventory->writeToLocalStorage();
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_InventoryWrite5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
