#pragma once
// A world for audio tests: an engine on the virtual clock (1/60 s frames, so 800 output
// frames each at 48 kHz), an offline audio module capturing its output, a scene, a content
// folder, and helpers that make clips and measure what came out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace audiotest {

constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;

// A mono sine clip.
std::shared_ptr<engine::AudioClip> sine(int rate, double hz, double seconds, float amplitude);
// A mono clip holding one value.
std::shared_ptr<engine::AudioClip> constant(int rate, int64_t frames, float value);

// Root-mean-square and the amplitude of one frequency (single-bin DFT) of a signal.
double rms(const std::vector<float>& x);
double toneAmplitude(const std::vector<float>& x, double hz, int rate);

// A PCM WAV file: 8 or 16-bit integer or 32-bit float samples from -1..1 values.
std::vector<uint8_t> wavFile(int rate, int channels, int bits, const std::vector<float>& samples);

class AudioTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  // A source on a new object, not playing on enable.
  engine::AudioSource* source(const std::string& name, std::shared_ptr<engine::AudioClip> clip);
  // Captured output of one channel (0 left, 1 right), from output frame `from`, `count` frames.
  std::vector<float> channel(int side, size_t from, size_t count) const;
  // Stereo frames captured so far.
  size_t captured() const;
  void writeContent(const std::string& rel, const std::vector<uint8_t>& bytes);
  void writeContent(const std::string& rel, const std::string& text);

  std::unique_ptr<engine::AudioModule> audio;
  std::unique_ptr<engine::Engine> engine_;
  std::filesystem::path content;
};

}  // namespace audiotest
