// Preference saves (a frame's save against one that waits for the disk) and atomic document
// writes against a plain write of the same bytes.
// TW_BENCH_DIR picks the folder (default: the system temp folder); the numbers depend on its disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Text.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/PrefsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class BenchFolder {
public:
  BenchFolder() {
    const char* base = std::getenv("TW_BENCH_DIR");
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "tw-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

const std::string& document() {
  static const std::string text = [] {
    std::string s;
    for (int i = 0; s.size() < 100 * 1024; ++i) s += cat("  \"key", i, "\": ", i * 31, ",\n");
    s.resize(100 * 1024);
    return s;
  }();
  return text;
}

void BM_Prefs10kSetsAndSave(benchmark::State& state) {
  BenchFolder folder;
  PrefsStore store;
  if (folder.path.empty() || !store.open(folder.path + "/prefs.db")) {
    state.SkipWithError("cannot open the store");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 10000; ++i) store.setInt(cat("key", i), round + i);
    if (!store.save()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Prefs10kSetsAndSave)->Unit(benchmark::kMillisecond);

// What a frame that stores the progress pays on its own thread: five documents of 2 KB changed
// and saved, the flush to the disk waited for (0) or left to the store's sync thread (1), which
// is given time to finish between frames, as the game's saves lie hundreds of frames apart.
// Every 8 saves go to a new file, as a session's few saves grow a fresh log.
void BM_PrefsFrameSave(benchmark::State& state) {
  BenchFolder folder;
  if (folder.path.empty()) {
    state.SkipWithError("cannot make the folder");
    return;
  }
  PrefsStore::setBackgroundSync(state.range(0) == 1);
  PrefsStore store;
  int round = 0;
  for (auto _ : state) {
    if (round % 8 == 0) {
      state.PauseTiming();
      if (!store.open(cat(folder.path, "/prefs-", round, ".db"))) state.SkipWithError("cannot open the store");
      state.ResumeTiming();
    }
    ++round;
    for (int i = 0; i < 5; ++i) store.setString(cat("doc", i), std::string(2048, char('a' + (round + i) % 26)));
    if (!store.save()) state.SkipWithError("save failed");
    state.PauseTiming();
    if (!store.flush()) state.SkipWithError("flush failed");
    state.ResumeTiming();
  }
  store.close();
  PrefsStore::setBackgroundSync(true);
}
BENCHMARK(BM_PrefsFrameSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AtomicWrite100KB(benchmark::State& state) {
  BenchFolder folder;
  std::string path = folder.path + "/doc.dat";
  for (auto _ : state)
    if (!FileUtil::writeFileAtomic(path, document())) state.SkipWithError("write failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}
BENCHMARK(BM_AtomicWrite100KB)->Unit(benchmark::kMicrosecond);

void BM_PlainWrite100KB(benchmark::State& state) {
  BenchFolder folder;
  std::string path = folder.path + "/doc.dat";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(document().data(), 1, document().size(), f) != document().size()) state.SkipWithError("write failed");
    if (f) std::fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}
BENCHMARK(BM_PlainWrite100KB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
