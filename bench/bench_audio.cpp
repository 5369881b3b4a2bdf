// Cost of mixing: 32 looping voices at different pitches, one second of 48 kHz stereo per
// iteration. The "realtime" counter is mix time / audio time (0.01 = 1% of one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace {
constexpr int kRate = 48000;
constexpr int kVoices = 32;

// Mono and stereo clips at the device rate and at 44.1 kHz, so voices resample too.
std::vector<std::shared_ptr<AudioClip>> clips() {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (int k = 0; k < 4; ++k) {
    int rate = k % 2 ? 44100 : kRate;
    int channels = k < 2 ? 1 : 2;
    std::vector<float> s(size_t(rate * channels * 2));  // two seconds
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.05f * float(std::sin(double(i) * 0.01 * (k + 1)));
    out.push_back(AudioClip::fromSamples("tone", rate, channels, std::move(s)));
  }
  return out;
}

// Each iteration mixes one second, so seconds per iteration is the ratio to real time.
void setRealtime(benchmark::State& state, double seconds) {
  state.counters["realtime"] = state.iterations() ? seconds / double(state.iterations()) : 0.0;
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// The mixing engine alone, pulled in device-sized blocks of 512 frames.
static void BM_MixVoices(benchmark::State& state) {
  VoiceMixer mixer(kRate);
  auto all = clips();
  for (int i = 0; i < kVoices; ++i) {
    VoiceMixer::ChannelSettings s;
    s.pitch = 0.5f + 0.05f * float(i);
    s.volume = 0.8f;
    auto id = mixer.createChannel(s);
    mixer.play(id, all[size_t(i) % all.size()], true, 0);
  }
  std::vector<float> block(2 * 512);
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < kRate; done += 512) {
      mixer.mix(block.data(), size_t(std::min(512, kRate - done)));
      benchmark::DoNotOptimize(block.data());
    }
    seconds += since(start);
  }
  setRealtime(state, seconds);
}
BENCHMARK(BM_MixVoices)->Unit(benchmark::kMillisecond);

// The same through sources on scene objects and the offline module, 60 frames a second.
static void BM_AudioSourcesOffline(benchmark::State& state) {
  AudioModule audio(false, kRate);
  Engine engine;
  engine.addModule(&audio);
  SceneManager::createScene("Bench");
  auto all = clips();
  for (int i = 0; i < kVoices; ++i) {
    auto* s = GameObject::create("Voice")->addComponent<AudioSource>();
    s->setClip(all[size_t(i) % all.size()]);
    s->setLoop(true);
    s->setPitch(0.5f + 0.05f * float(i));
    s->play();
  }
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < 60; ++f) engine.step();
    seconds += since(start);
  }
  setRealtime(state, seconds);
}
BENCHMARK(BM_AudioSourcesOffline)->Unit(benchmark::kMillisecond);

// Loading a 16-bit mono WAV clip of n MiB from the content folder (read and decoded; the clip
// is dropped each time so nothing is cached). "per_MiB" is the time per MiB of file.
static void BM_LoadWavClip(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0)) << 20;
  auto dir = std::filesystem::temp_directory_path() / ("tw-bench-wav-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sounds");
  {
    std::ofstream out(dir / "sounds" / "long.wav", std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(uint32_t(36 + bytes));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(uint32_t(bytes));
    std::vector<int16_t> samples(bytes / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(std::sin(double(i) * 0.05) * 12000);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
  }
  SceneBuilder::setContentRoot(dir.string());
  for (auto _ : state) {
    auto clip = AudioClip::load("sounds/long.wav");
    if (!clip) {
      state.SkipWithError("the clip did not load");
      break;
    }
    benchmark::DoNotOptimize(clip.get());
  }
  state.counters["per_MiB"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadWavClip)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
