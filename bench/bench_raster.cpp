// The level-1 frame as the headless program draws it (frame 300 of the recorded winning run
// at 540 x 960), drawn at each quality level three ways: the engine's rasterizer, the
// rasterizer as it was before it was made fast (raster/PreviousRasterizer), and SDL's own
// software renderer on a surface fed the window backend's SDL_RenderGeometry calls. Prints ms
// per frame of each way and its ratio against the previous rasterizer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture.h"
#include "game/Options.h"
#include "game/Program.h"
#include "raster/PreviousRasterizer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kFrame = 300;

// Frame 300 of the level 1 replay, kept after the program is gone (the frame holds its
// textures). Null when the program does not get there.
const RenderFrame* levelFrame() {
  static std::unique_ptr<RenderFrame> frame = [] {
    std::unique_ptr<RenderFrame> out;
    std::string data = (fs::temp_directory_path() / "tw-bench-raster").string();
    std::error_code ec;
    fs::remove_all(data, ec);
    Log::setStderr(false);
    {
      Options options;
      options.headless = true;
      options.replay = TW_SOURCE_DIR "/tests/replays/level_1.replay";
      options.frames = kFrame + 1;
      options.dataDir = data;
      // Headless frames build no draw lists unless they are drawn: the screenshot asks for it.
      options.screenshot = (fs::path(data) / "frame.png").string();
      options.screenshotFrame = kFrame;
      Program program(options, [](const std::string&) {});
      if (program.start()) {
        while (Time::frameCount() < kFrame && !program.engine().quitRequested()) program.step();
        if (Time::frameCount() == kFrame && RenderModule::current())
          out = std::make_unique<RenderFrame>(RenderModule::current()->lastFrame());
        program.finish();
      }
    }
    Log::setFile("");
    Log::setStderr(true);
    fs::remove_all(data, ec);
    return out;
  }();
  return frame.get();
}

enum Way { Previous, Ours, Sdl };
const char* const kWayNames[] = {"previous", "ours", "sdl_software"};

// SDL's software renderer drawing into a surface of the screen's size.
struct SdlSoftware {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlWindowBackend> backend;
  SdlSoftware(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer) backend = std::make_unique<SdlWindowBackend>(renderer);
  }
  ~SdlSoftware() {
    backend.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

void BM_LevelFrame(benchmark::State& state) {
  const RenderFrame* frame = levelFrame();
  if (!frame) {
    state.SkipWithError("level_1 did not reach frame 300");
    return;
  }
  if (frame->triangleCount() == 0) {
    state.SkipWithError("frame 300 holds nothing to draw");
    return;
  }
  Way way = Way(state.range(0));
  QualitySettings::setQualityLevel(int(state.range(1)));
  std::shared_ptr<Texture> framebuffer;
  std::unique_ptr<Texture> scratch;
  std::unique_ptr<SdlSoftware> sdl;
  if (way == Sdl) {
    sdl = std::make_unique<SdlSoftware>(frame->screenWidth, frame->screenHeight);
    if (!sdl->backend) {
      state.SkipWithError(SDL_GetError());
      QualitySettings::reset();
      return;
    }
  }
  for (auto _ : state) {
    switch (way) {
      case Previous: previous_raster::drawScreen(*frame, framebuffer, scratch); break;
      case Ours: SoftwareRasterizer::drawScreen(*frame, framebuffer, scratch); break;
      case Sdl: sdl->backend->drawFrame(*frame); break;
    }
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = double(frame->triangleCount());
  state.SetLabel(std::string(kWayNames[way]) + " " + QualitySettings::current().name);
  QualitySettings::reset();
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"way", "quality"})
    ->ArgsProduct({{Previous, Ours, Sdl}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The floor of any way of drawing the frame: clearing a frame buffer of the screen's size.
void BM_FrameBufferMemset(benchmark::State& state) {
  const RenderFrame* frame = levelFrame();
  if (!frame) {
    state.SkipWithError("level_1 did not reach frame 300");
    return;
  }
  std::vector<uint8_t> pixels(size_t(frame->screenWidth) * size_t(frame->screenHeight) * 4);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), value++, pixels.size());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameBufferMemset)->Unit(benchmark::kMillisecond);

// Keeps ms per frame of each way and quality to print the comparison at the end.
class RasterReporter : public benchmark::ConsoleReporter {
public:
  RasterReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::pair<int, int>, double> ms;  // (way, quality) -> ms per frame
  std::set<std::pair<int, int>> medians;     // those given by a median
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.error_occurred || (r.run_type != Run::RT_Iteration && !median)) continue;
      int way = -1, quality = -1;
      if (r.run_name.function_name == "BM_LevelFrame" &&
          std::sscanf(r.run_name.args.c_str(), "way:%d/quality:%d", &way, &quality) == 2 &&
          (median || !medians.count({way, quality}))) {
        ms[{way, quality}] = r.GetAdjustedRealTime();
        if (median) medians.insert({way, quality});
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RasterReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& ms = reporter.ms;
  std::printf("level_1 frame %lld, ms per frame (x faster than the previous rasterizer):\n", (long long)kFrame);
  for (int q = 0; q < QualitySettings::levelCount(); ++q) {
    auto before = ms.find({Previous, q});
    if (before == ms.end()) continue;
    std::printf("  %-7s previous %7.2f", QualitySettings::levels()[size_t(q)].name.c_str(), before->second);
    for (int way : {Ours, Sdl})
      if (auto it = ms.find({way, q}); it != ms.end())
        std::printf("   %s %7.2f (x%.1f)", kWayNames[way], it->second, before->second / it->second);
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
