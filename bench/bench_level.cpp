// Each level with a recorded session in tests/replays (every level and the arcade mode) as the
// program plays it headless: the boot scene, the main scene, then a run of the level driven by
// its recorded input; when the run ends the session starts over on a fresh data folder, until
// 10,000 frames of the level were played. Only frames of a run count and are timed. Level 1
// plays a second time without its props (the scarecrow and the rest under Level/Props, taken
// away as the level starts). Reports frames per second of wall time, the peak resident memory, and the
// whole frame against the physics module's step inside it (Box2D world step, pose sync and
// contact delivery), how many layout passes ran and frames were drawn among them, the median
// frame and the share of time the slowest 1 % of frames take.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/Options.h"
#include "game/Program.h"
#include "game/RunReporter.h"
#include "gameplay/core/GameManagerBase.h"

using namespace engine;
namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int64_t kLevelFrames = 10000;
const char* const kReplays = TW_SOURCE_DIR "/tests/replays";

double secondsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Time spent in the physics module's steps while `counting`.
struct PhysicsTiming {
  bool counting = false;
  SteadyClock::time_point began;
  double seconds = 0;
  int64_t steps = 0;
};

// One mark goes just before the physics module in the module list, one just after.
class PhysicsMark final : public EngineModule {
public:
  PhysicsMark(PhysicsTiming& timing, bool opens) : _timing(timing), _opens(opens) {}
  void physicsStep(float) override {
    SteadyClock::time_point now = SteadyClock::now();
    if (_opens) {
      _timing.began = now;
    } else if (_timing.counting) {
      _timing.seconds += secondsBetween(_timing.began, now);
      ++_timing.steps;
    }
  }

private:
  PhysicsTiming& _timing;
  bool _opens;
};

struct Totals {
  int64_t frames = 0;          // frames of the level played
  double frameSeconds = 0;     // wall time of those frames
  PhysicsTiming physics;       // physics steps within them
  int64_t layoutPasses = 0;    // UI layout passes within them
  int64_t drawnFrames = 0;     // of them built for the screen (none headless without a screenshot)
  std::vector<double> frameTimes;  // seconds of each
  int sessions = 0;
  int wins = 0;
  std::string firstReport;     // the first run's report line
  int differing = 0;           // runs that ended otherwise: the sessions should repeat exactly
};

// A temporary folder, gone with its contents when this goes.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tw-bench-level-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;  // empty when it could not be made
};

// One session of the program, until its run of the level ends, the session's length is
// reached or `budget` level frames were played. False with `error` when it does not get going.
bool playSession(const Options& options, bool props, int64_t budget, Totals& totals, std::string& error) {
  PhysicsTiming& timing = totals.physics;
  PhysicsMark open(timing, true), close(timing, false);
  std::string report;
  Program program(options, [&report](const std::string& line) { report = line; });
  if (!program.start()) {
    error = "the program did not start";
    return false;
  }
  // The physics module is the only one with a physics step, so moving it to the end of the
  // list changes no order that matters.
  Engine& engine = program.engine();
  engine.removeModule(&program.physics());
  engine.addModule(&open);
  engine.addModule(&program.physics());
  engine.addModule(&close);

  int64_t played = 0, length = program.sessionFrames();
  bool propsGone = false;
  while (played < budget && program.reporter().reportCount() == 0 && !engine.quitRequested() &&
         (length < 0 || Time::frameCount() < length)) {
    GameManagerBase* game = GameManagerBase::i();
    bool inRun = game && game->inGame;
    if (!props && inRun && !propsGone)
      if (GameObject* found = findObject("Level/Props")) {
        Object::destroy(found);
        propsGone = true;
      }
    timing.counting = inRun;
    RenderModule* render = RenderModule::current();
    int64_t passes = LayoutRebuilder::passCount(), drawn = render ? render->drawnFrames() : 0;
    SteadyClock::time_point begin = SteadyClock::now();
    program.step();
    SteadyClock::time_point end = SteadyClock::now();
    if (inRun) {
      ++played;
      totals.frameSeconds += secondsBetween(begin, end);
      totals.frameTimes.push_back(secondsBetween(begin, end));
      totals.layoutPasses += LayoutRebuilder::passCount() - passes;
      if (render) totals.drawnFrames += render->drawnFrames() - drawn;
    }
  }
  timing.counting = false;
  totals.frames += played;
  ++totals.sessions;
  if (auto& last = program.reporter().lastReport(); last && last->result == RunResult::Success) ++totals.wins;
  if (!report.empty()) {
    if (totals.firstReport.empty()) totals.firstReport = report;
    else if (report != totals.firstReport) ++totals.differing;
  }
  engine.removeModule(&open);
  engine.removeModule(&close);
  int code = program.finish();
  if (played == 0) {
    error = cat("no frame of the level was played (exit code ", code, ")");
    return false;
  }
  return true;
}

void BM_Level(benchmark::State& state, const std::string& level, bool props) {
  // Warnings and errors still show, each once (the sessions repeat); the rest goes to each
  // session's log file only.
  Log::setStderr(false);
  std::set<std::string, std::less<>> shown;
  int sink = Log::addSink([&shown](LogLevel level, std::string_view line) {
    if (level != LogLevel::Info && shown.emplace(line).second)
      std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
  });
  Totals totals;
  for (auto _ : state) {
    TempFolder data;
    if (data.path.empty()) {
      state.SkipWithError("cannot make a temporary data folder");
      break;
    }
    totals = Totals{};
    std::string error;
    while (totals.frames < kLevelFrames) {
      Options options;
      options.headless = true;
      options.replay = cat(kReplays, "/", level, ".replay");
      options.level = level;
      options.dataDir = data.path + "/session-" + std::to_string(totals.sessions);
      bool ok = playSession(options, props, kLevelFrames - totals.frames, totals, error);
      Log::setFile("");  // the session's folder goes
      std::error_code ec;
      fs::remove_all(options.dataDir, ec);
      if (!ok) break;
    }
    if (totals.frames < kLevelFrames) {
      state.SkipWithError((level + ": " + error).c_str());
      break;
    }
    state.SetIterationTime(totals.frameSeconds);
  }
  Log::removeSink(sink);
  Log::setStderr(true);
  if (totals.frames == 0 || totals.physics.seconds <= 0) return;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double frames = double(totals.frames);
  state.counters["fps"] = frames / totals.frameSeconds;
  state.counters["realtime"] = frames / totals.frameSeconds / 60;  // a headless frame is 1/60 s of game
  state.counters["frame_us"] = totals.frameSeconds / frames * 1e6;
  state.counters["physics_us"] = totals.physics.seconds / frames * 1e6;  // per frame
  state.counters["physics_steps"] = double(totals.physics.steps);
  state.counters["frame/physics"] = totals.frameSeconds / totals.physics.seconds;
  state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  // A few frames (a run's start and end store the progress, synced to disk) weigh much more
  // than the rest: the median frame and the share of the slowest 1 % tell them apart.
  std::vector<double> times = totals.frameTimes;
  std::sort(times.begin(), times.end());
  double slowest = 0;
  for (size_t i = times.size() - times.size() / 100; i < times.size(); ++i) slowest += times[i];
  state.counters["median_frame_us"] = times[times.size() / 2] * 1e6;
  state.counters["slowest_1pct_share"] = slowest / totals.frameSeconds;
  state.counters["layout_passes"] = double(totals.layoutPasses);
  state.counters["drawn_frames"] = double(totals.drawnFrames);
  state.counters["sessions"] = totals.sessions;
  state.counters["wins"] = totals.wins;
  if (totals.differing)
    std::fprintf(stderr, "%s: %d runs did not repeat the first one (%s)\n", level.c_str(), totals.differing,
                 totals.firstReport.c_str());
}

// Keeps the counters of each level run to print the comparison lines at the end.
class LevelReporter : public benchmark::ConsoleReporter {
public:
  // Without colours: their codes would run into the summary lines printed after the table.
  LevelReporter() : ConsoleReporter(OO_Tabular) {}
  std::vector<std::pair<std::string, std::map<std::string, double>>> levels;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.benchmark_name().rfind("BM_Level/", 0) == 0) {
        std::string name = r.benchmark_name().substr(9);
        levels.emplace_back(name.substr(0, name.find("/iterations")), std::map<std::string, double>());
        for (auto& [key, counter] : r.counters) levels.back().second[key] = counter.value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

// The levels with a recorded session, in the order of their number (the arcade mode last).
std::vector<std::string> recordedLevels() {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kReplays, ec)) {
    if (e.path().extension() != ".replay") continue;
    std::string id = e.path().stem().string();
    int number = id.rfind("level_", 0) == 0 ? std::atoi(id.c_str() + 6) : 1 << 20;
    found.emplace_back(number, id);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [number, id] : found) out.push_back(id);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& level : recordedLevels()) {
    auto add = [&](const std::string& name, bool props) {
      benchmark::RegisterBenchmark(("BM_Level/" + name).c_str(),
                                   [level, props](benchmark::State& state) { BM_Level(state, level, props); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    };
    add(level, true);
    if (level == "level_1") add(level + "/no_props", false);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LevelReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (auto& [name, c] : reporter.levels)
    if (c.count("frame/physics"))
      std::printf("%s: %.0f frames at %.0f fps (%.0f times real time); whole frame %.1f us, physics step %.1f us per frame "
                  "(%.0f steps); whole frame / physics step = %.2f; peak memory %.1f MiB; %.0f sessions, %.0f won; "
                  "%.0f layout passes, %.0f frames drawn; median frame %.1f us, the slowest 1%% of frames %.0f%% of the "
                  "time\n",
                  name.c_str(), double(kLevelFrames), c["fps"], c["realtime"], c["frame_us"], c["physics_us"],
                  c["physics_steps"], c["frame/physics"], c["peak_rss_MiB"], c["sessions"], c["wins"], c["layout_passes"],
                  c["drawn_frames"], c["median_frame_us"], 100 * c["slowest_1pct_share"]);
  benchmark::Shutdown();
  return 0;
}
