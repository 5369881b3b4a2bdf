// Data components and the JSON transfer: the write of a 1,000-item list component to each
// storage place (plain and enciphered), and the transfer of 1,000 objects each way.
// TW_BENCH_DIR picks the folder for preferences, files and cloud records (default: temp).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/reflect/Registry.h"
#include "engine/services/LocalCloudSave.h"
#include "engine/services/Services.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "framework/data/ListJSONComponent.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A record shaped like a stored timer: texts, numbers, a double, a nested object.
class BenchNote {
  TW_CLASS(BenchNote, void)
public:
  virtual ~BenchNote() = default;
  std::string title;
  int badge = 0;
};

class BenchRecord {
  TW_CLASS(BenchRecord, void)
public:
  virtual ~BenchRecord() = default;
  std::string id;
  double startingTime = 0;
  double duration = 0;
  int repeatTimes = 0;
  bool ended = false;
  float speedUpTime = 0;
  std::vector<std::string> tags;
  // Null in a new record; records() gives each one its own note, so no two records share one.
  std::shared_ptr<BenchNote> note;
};

TW_REGISTER(BenchNote) {
  r.field("title", &BenchNote::title).transfer();
  r.field("badge", &BenchNote::badge).transfer();
}
TW_TRANSFERRABLE(BenchNote);
// Names the fields for the transfer. A member added to the class also needs a line here, and a
// value in records(), to be part of the measurement.
TW_REGISTER(BenchRecord) {
  r.field("id", &BenchRecord::id).transfer();
  r.field("startingTime", &BenchRecord::startingTime).transfer();
  r.field("duration", &BenchRecord::duration).transfer();
  r.field("repeatTimes", &BenchRecord::repeatTimes).transfer();
  r.field("ended", &BenchRecord::ended).transfer();
  r.field("speedUpTime", &BenchRecord::speedUpTime).transfer();
  r.field("tags", &BenchRecord::tags).transfer();
  r.field("note", &BenchRecord::note).transfer();
}
TW_TRANSFERRABLE(BenchRecord);

// Every value follows from the index, so each call gives equal data. Record 3 has an id ending in
// 100000000003, startingTime 740000000.375, duration 3600 / 4 = 900 and repeatTimes 3. Many
// durations, such as 3600 / 7, have no short decimal form, so long numbers are written too.
std::vector<BenchRecord> records(int n) {
  std::vector<BenchRecord> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    BenchRecord& r = out[size_t(i)];
    r.id = cat("8c3e1f0a-0000-4000-8000-", 100000000000 + i);
    r.startingTime = 7.4e8 + i * 0.125;
    r.duration = 3600.0 / (i + 1);
    r.repeatTimes = i % 5;
    r.speedUpTime = 60.0f;
    r.tags = {"energy", "refill"};
    r.note = std::make_shared<BenchNote>();
    r.note->title = cat("Ready #", i);
    r.note->badge = 1;
  }
  return out;
}

// An engine with one list component of 1,000 items, stores in a folder of their own.
class World {
public:
  // The data folder, preferences, cloud service and cipher are all set up before the engine and
  // the list exist, so the component works with these stores from its first call.
  World() {
    const char* base = std::getenv("TW_BENCH_DIR");
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "tw-bench-data-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern must be a modifiable string, and it
    // holds the real folder name afterwards.
    if (::mkdtemp(pattern.data())) folder = pattern;
    DataFolder::setRoot(folder + "/data");
    store.open(folder + "/prefs.db");
    Prefs::install(&store);
    ServiceSet set;
    set.cloudSave = &cloud;
    Services::install(set);
    JSONIO::configureCipher("q3bL0m8WcF1nZkT2YxV5a9Pe4RsD7uGh", "MTIzNDU2Nzg=");
    engine = std::make_unique<Engine>();
    SceneManager::createScene("Bench");
    GameObject* g = GameObject::create("Records");
    list = g->addComponent<ListJSONComponent>();
    list->storageName = "Records";
    // The folder is new, so there are no earlier records to read; the 1,000 items come from the
    // loop below.
    list->readFromLocalStorage();
    for (const BenchRecord& r : records(1000)) list->jsonItems.add(JSONTransfer::objectToJSON(r));
  }
  // Undoes the setup in an order that matters: the engine goes while its stores are still
  // installed, the stores are uninstalled before the database closes, and the folder is removed
  // last. The error_code overload keeps a failed removal from throwing out of the destructor.
  ~World() {
    engine.reset();
    Services::install({});
    Prefs::install(nullptr);
    store.close();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::string folder;
  PrefsStore store;
  LocalCloudSave cloud{LocalCloudSave::Options{}};
  // A pointer, so that the engine can be created after the stores are installed and destroyed
  // before they are taken away.
  std::unique_ptr<Engine> engine;
  ListJSONComponent* list = nullptr;
};

// Built on the first call and shared by the write benchmarks, so building it is not timed.
// Settings made on the list last from one benchmark to the next, so each must set those it depends
// on.
World& world() {
  static World w;
  return w;
}

void BM_ListWrite(benchmark::State& state) {
  World& w = world();
  // The argument is cast straight to the enum, so the first number in each Args pair below relies
  // on the enum's numeric values. The second number switches enciphering.
  auto place = JSONComponent::LocalStorageType(state.range(0));
  w.list->localStorageType = place;
  w.list->secure = state.range(1) != 0;
  for (auto _ : state) w.list->writeToLocalStorage();
  state.SetLabel(cat(place == JSONComponent::LocalStorageType::PREFS ? "prefs" : "file", w.list->secure ? ", enciphered" : ""));
}
BENCHMARK(BM_ListWrite)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void BM_ListWriteCloud(benchmark::State& state) {
  World& w = world();
  w.list->externalStorageType = JSONComponent::ExternalStorageType::CLOUD;
  w.list->externalStorageName = "Records_CLOUD";
  // Set again here because BM_ListWrite leaves the list with the value of its last run.
  w.list->secure = state.range(0) != 0;
  for (auto _ : state) w.list->writeToExternalStorage();
  state.SetLabel(w.list->secure ? "cloud, enciphered" : "cloud");
}
BENCHMARK(BM_ListWriteCloud)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The records are made once outside the loop. Each pass builds a new array and frees it again, so
// both are timed.
void BM_TransferToJSON(benchmark::State& state) {
  std::vector<BenchRecord> in = records(1000);
  for (auto _ : state) {
    JSONNode a = JSONNode::array();
    for (const BenchRecord& r : in) a.add(JSONTransfer::objectToJSON(r));
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TransferToJSON)->Unit(benchmark::kMillisecond);

void BM_TransferFromJSON(benchmark::State& state) {
  JSONNode a = JSONNode::array();
  for (const BenchRecord& r : records(1000)) a.add(JSONTransfer::objectToJSON(r));
  for (auto _ : state) {
    // New records each pass, so every transfer starts from empty tags and a null note. Creating
    // and freeing the 1,000 records is part of the time.
    std::vector<BenchRecord> out(1000);
    for (size_t i = 0; i < out.size(); ++i) JSONTransfer::JSONToObject(a.at(i), &out[i]);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TransferFromJSON)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
