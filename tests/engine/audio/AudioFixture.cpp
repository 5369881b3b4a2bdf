/*
 * Runs an engine whose audio output is recorded while frames are stepped by hand, so that a test
 * can compute what should have sounded. A test makes clips and sources, steps some frames, cuts a
 * stretch out of the interleaved recording and measures its level or a single tone. The mixer and
 * listener settings are global, so they are reset both before and after each test. The engine
 * holds a bare pointer to the audio module, which therefore has to be made first and destroyed
 * last.
 */
#include "AudioFixture.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace audiotest {

std::shared_ptr<AudioClip> sine(int rate, double hz, double seconds, float amplitude) {
  std::vector<float> s(size_t(std::llround(seconds * rate)));
  // The phase is computed from the index in double precision, so no error builds up over a long
  // clip.
  for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * float(std::sin(2 * M_PI * hz * double(i) / rate));
  return AudioClip::fromSamples("sine", rate, 1, std::move(s));
}

std::shared_ptr<AudioClip> constant(int rate, int64_t frames, float value) {
  return AudioClip::fromSamples("constant", rate, 1, std::vector<float>(size_t(frames), value));
}

double rms(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// Correlates the signal with a rotating unit vector. A sine of amplitude 0.5 averages to 0.25,
// since the other half lies at the negative frequency, and the factor 2 restores 0.5. This is
// exact only over whole periods, and at 0 Hz it would read double.
double toneAmplitude(const std::vector<float>& x, double hz, int rate) {
  std::complex<double> acc = 0;
  for (size_t i = 0; i < x.size(); ++i) acc += double(x[i]) * std::polar(1.0, -2 * M_PI * hz * double(i) / rate);
  return x.empty() ? 0 : 2 * std::abs(acc) / double(x.size());
}

std::vector<uint8_t> wavFile(int rate, int channels, int bits, const std::vector<float>& samples) {
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
  };
  uint32_t bytesPer = uint32_t(bits / 8);
  uint32_t dataSize = uint32_t(samples.size()) * bytesPer;
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36. 100 samples of 16 bits give 200 data bytes and a size of 236.
  tag("RIFF"), u32(36 + dataSize), tag("WAVE");
  // Format 3 marks IEEE float samples and 1 marks integer PCM.
  tag("fmt "), u32(16), u16(bits == 32 ? 3 : 1), u16(uint32_t(channels)), u32(uint32_t(rate));
  u32(uint32_t(rate) * uint32_t(channels) * bytesPer), u16(uint32_t(channels) * bytesPer), u16(uint32_t(bits));
  tag("data"), u32(dataSize);
  for (float v : samples) {
    if (bits == 8) {
      // 8-bit WAV samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255.
      out.push_back(uint8_t(std::lround(v * 127.0f) + 128));
    } else if (bits == 16) {
      u16(uint32_t(uint16_t(int16_t(std::lround(v * 32767.0f)))));
    } else {
      uint32_t raw;
      std::memcpy(&raw, &v, 4);
      u32(raw);
    }
  }
  return out;
}

void AudioTest::SetUp() {
  AudioMixer::main().reset();
  AudioListener::setVolume(1);
  AudioListener::setPause(false);
  audio = std::make_unique<AudioModule>(false, kRate);
  audio->setCapture(true);
  engine_ = std::make_unique<Engine>();
  engine_->addModule(audio.get());
  SceneManager::createScene("Test");
  static std::atomic<int> n{0};
  // The process id keeps parallel test runs apart, and the counter separates the tests within one
  // process.
  content = std::filesystem::temp_directory_path() /
            ("tw-audio-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
}

void AudioTest::TearDown() {
  // The engine goes first, while the module it points to still exists.
  engine_.reset();
  audio.reset();
  AudioMixer::main().reset();
  AudioListener::setVolume(1);
  AudioListener::setPause(false);
  std::filesystem::remove_all(content);
}

void AudioTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

AudioSource* AudioTest::source(const std::string& name, std::shared_ptr<AudioClip> clip) {
  GameObject* g = GameObject::create(name);
  auto* s = g->addComponent<AudioSource>();
  s->playOnAwake = false;
  s->setClip(std::move(clip));
  return s;
}

std::vector<float> AudioTest::channel(int side, size_t from, size_t count) const {
  const std::vector<float>& all = audio->capturedOutput();
  std::vector<float> out;
  // Frame f lies at 2f (left) and 2f + 1 (right). The result is shorter than count when the
  // recording ends early.
  for (size_t f = from; f < from + count && 2 * f + 1 < all.size(); ++f) out.push_back(all[2 * f + size_t(side)]);
  return out;
}

size_t AudioTest::captured() const { return audio->capturedOutput().size() / 2; }

void AudioTest::writeContent(const std::string& rel, const std::vector<uint8_t>& bytes) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AudioTest::writeContent(const std::string& rel, const std::string& text) {
  writeContent(rel, std::vector<uint8_t>(text.begin(), text.end()));
  // Clearing the cache makes a rewritten file be read again.
  SceneBuilder::clearCache();
}

}  // namespace audiotest
