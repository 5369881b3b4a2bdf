// The program's start as a player's first session has it, headless on a fresh data folder:
// start() (modules, boot scene), then frames until the main scene has loaded and the run start
// has stored its documents. Reports the frame that loads the main scene, the synced saves of
// the stored progress over those frames, and the load frame the previous way in the same run
// (rounds alternate): every clip decoded within its load, and the scene file read and its
// objects built when loaded rather than during the splash. The longest other frame shows what
// the splash's frames took on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneBuilder.h"
#include "game/Options.h"
#include "game/Program.h"

using namespace engine;
namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Frames after the main scene's load that still belong to the start (its first updates store
// the seeded documents).
constexpr int kFramesAfterLoad = 10;

double msBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tw-bench-startup-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

struct StartFigures {
  double startMs = 0;      // Program::start: modules and the boot scene
  double loadFrameMs = 0;  // the frame in which the main scene loaded
  double otherFramesMs = 0;  // the other frames up to kFramesAfterLoad after it
  double longestOtherMs = 0;  // the longest of them (the splash's frames build the scene ahead)
  int saves = 0;           // synced saves over all of it
  int maxSavesInAFrame = 0;
};

bool startOnce(bool previous, StartFigures& f, std::string& error) {
  TempFolder data;
  if (data.path.empty()) {
    error = "cannot make a temporary data folder";
    return false;
  }
  Options options;
  options.headless = true;
  options.dataDir = data.path;
  bool mainLoaded = false;
  Subscription loaded = SceneManager::sceneLoaded().addListener([&mainLoaded](Scene* s) {
    if (s && s->name() == "main") mainLoaded = true;
  });
  f = StartFigures{};
  AudioClip::setBackgroundDecoding(!previous);
  SteadyClock::time_point t0 = SteadyClock::now();
  Program program(options, [](const std::string&) {});
  if (!program.start()) {
    error = "the program did not start";
    return false;
  }
  f.startMs = msBetween(t0, SteadyClock::now());
  PrefsStore& store = Prefs::store();
  int savesBefore = store.syncedSaves();
  int afterLoad = -1;
  for (int frame = 0; frame < 600 && afterLoad < kFramesAfterLoad; ++frame) {
    const int saves = store.syncedSaves();
    const bool wasLoaded = mainLoaded;
    if (previous) SceneManager::discardPreloaded();  // drops what the splash read and built
    SteadyClock::time_point begin = SteadyClock::now();
    program.step();
    double ms = msBetween(begin, SteadyClock::now());
    f.maxSavesInAFrame = std::max(f.maxSavesInAFrame, store.syncedSaves() - saves);
    if (mainLoaded && !wasLoaded) {
      f.loadFrameMs = ms;
      afterLoad = 0;
    } else {
      f.otherFramesMs += ms;
      f.longestOtherMs = std::max(f.longestOtherMs, ms);
      if (afterLoad >= 0) ++afterLoad;
    }
  }
  f.saves = store.syncedSaves() - savesBefore;
  program.finish();
  AudioClip::setBackgroundDecoding(true);
  Log::setFile("");
  if (afterLoad < 0) {
    error = "the main scene did not load";
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_MainSceneLoad(benchmark::State& state) {
  Log::setStderr(false);
  std::vector<double> load, previousLoad, start, longestOther;
  StartFigures f;
  for (auto _ : state) {
    std::string error;
    StartFigures old;
    if (!startOnce(true, old, error) || !startOnce(false, f, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    previousLoad.push_back(old.loadFrameMs);
    load.push_back(f.loadFrameMs);
    start.push_back(f.startMs);
    longestOther.push_back(f.longestOtherMs);
    state.SetIterationTime(f.loadFrameMs / 1000.0);
  }
  Log::setStderr(true);
  if (load.empty()) return;
  // Medians: a start also waits on the disk (its synced saves) and on a busy machine.
  state.counters["load_frame_ms"] = median(load);
  state.counters["previous_load_frame_ms"] = median(previousLoad);
  state.counters["load/previous"] = median(load) / median(previousLoad);
  state.counters["start_ms"] = median(start);
  state.counters["longest_other_frame_ms"] = median(longestOther);
  state.counters["saves"] = f.saves;
  state.counters["max_saves_per_frame"] = f.maxSavesInAFrame;
}
BENCHMARK(BM_MainSceneLoad)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
