#pragma once
// The audio facility of the frame loop. With a device, SDL's audio thread pulls mixed
// sound as it needs it; without one (headless runs, tests) each endFrame mixes exactly the
// frames that the frame's unscaled time covers, so source positions follow the frame clock
// and the output is the same on every run; the samples themselves are summed only while
// someone takes them (capture, sink), otherwise the voices just move on in time as they would.
// Audio sources reach the module made last.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/VoiceMixer.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioModule : public EngineModule {
public:
  // `useDevice` opens the default output through SDL, at the rate the device offers near
  // `sampleRate`; when none opens it warns and mixes offline instead.
  explicit AudioModule(bool useDevice = false, int sampleRate = 48000);
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  // The newest module still alive, or null.
  static AudioModule* current();

  // Whether a device plays the sound (otherwise the frame loop mixes offline).
  bool hasDevice() const { return _device != 0; }
  // Output frames per second.
  int sampleRate() const { return _voices.outputRate(); }
  // The mixing engine the sources play through.
  VoiceMixer& voices() { return _voices; }

  // Offline: mixes the frame's share of time; both ways: drops ended voices.
  void endFrame() override;

  // Offline only: keeps every mixed frame (interleaved stereo) while on; off at start.
  void setCapture(bool on) { _capturing = on; }
  const std::vector<float>& capturedOutput() const { return _captured; }
  void clearCapture() { _captured.clear(); }
  // Offline only: receives each mixed block (interleaved stereo) on the main thread.
  using Sink = std::function<void(const float* stereo, size_t frames)>;
  void setSink(Sink sink) { _sink = std::move(sink); }
  // Offline only: stereo frames mixed since the module was made.
  int64_t mixedFrames() const { return _mixedFrames; }

private:
  bool openDevice(int sampleRate);

  VoiceMixer _voices;
  uint32_t _device = 0;  // SDL's device id; 0 without one
  double _elapsed = 0;   // unscaled seconds mixed for, offline
  int64_t _mixedFrames = 0;
  bool _capturing = false;
  std::vector<float> _captured;
  std::vector<float> _block;
  Sink _sink;
};

}  // namespace engine
