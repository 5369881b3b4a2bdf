// The game's own video (the splash's) as the player uses it: each frame decoded and scaled into
// the element's texture while it plays, and the whole preparation (open, first frame, scaled)
// that each showing makes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/media/VideoDecoder.h"

using namespace engine;

namespace {

const std::string kVideo = TW_SOURCE_DIR "/game/content/media/wisp_bounce.avi";
// The splash's video element, in pixels.
constexpr int kWidth = 192, kHeight = 128;

void BM_VideoFrame(benchmark::State& state) {
  VideoDecoder decoder;
  if (!decoder.open(kVideo)) {
    state.SkipWithError(decoder.error().c_str());
    return;
  }
  std::vector<uint8_t> rgba;
  for (auto _ : state) {
    if (!decoder.nextFrame()) {
      if (!decoder.rewind() || !decoder.nextFrame()) {
        state.SkipWithError("the video does not play again from its start");
        return;
      }
    }
    if (!decoder.convert(kWidth, kHeight, rgba)) {
      state.SkipWithError(decoder.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_VideoFrame)->Unit(benchmark::kMicrosecond);

void BM_VideoPrepare(benchmark::State& state) {
  std::vector<uint8_t> rgba;
  for (auto _ : state) {
    VideoDecoder decoder;
    if (!decoder.open(kVideo) || !decoder.nextFrame() || !decoder.convert(kWidth, kHeight, rgba)) {
      state.SkipWithError(decoder.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_VideoPrepare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
