#include "engine/audio/AudioModule.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
AudioModule* currentModule = nullptr;

// Offline mixing goes in blocks of this many frames, like a device would ask for.
constexpr size_t kBlockFrames = 1024;

// SDL's audio thread: only the mixer is touched here, never game code.
void deviceCallback(void* user, Uint8* stream, int length) {
  auto* voices = static_cast<VoiceMixer*>(user);
  voices->mix(reinterpret_cast<float*>(stream), size_t(length) / (2 * sizeof(float)));
}
}  // namespace

AudioModule::AudioModule(bool useDevice, int sampleRate) : _voices(sampleRate) {
  if (useDevice && !openDevice(sampleRate)) Log::warning("AudioModule: no audio device, mixing offline");
  currentModule = this;
}

AudioModule::~AudioModule() {
  if (_device) {
    // Closing waits for the audio thread, so the mixer is idle before it goes.
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (currentModule == this) currentModule = nullptr;
}

AudioModule* AudioModule::current() { return currentModule; }

bool AudioModule::openDevice(int sampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::warning(cat("AudioModule: SDL audio: ", SDL_GetError()));
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = deviceCallback;
  want.userdata = &_voices;
  SDL_AudioSpec have{};
  // Format and channels stay ours (SDL converts if the hardware differs); the rate may change.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    Log::warning(cat("AudioModule: cannot open the audio device: ", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _voices.setOutputRate(have.freq);
  _device = device;
  SDL_PauseAudioDevice(device, 0);
  Log::info(cat("AudioModule: playing on ", SDL_GetCurrentAudioDriver(), " at ", have.freq, " Hz"));
  return true;
}

void AudioModule::endFrame() {
  if (!_device) {
    _elapsed += Time::unscaledDeltaTime();
    // Rounding the running total keeps the frame count exact over any number of frames.
    int64_t due = std::llround(_elapsed * _voices.outputRate()) - _mixedFrames;
    // Without a listener (capture or sink) the voices only move on: same positions and ends,
    // no samples summed.
    const bool heard = _capturing || bool(_sink);
    _block.resize(2 * kBlockFrames);
    while (due > 0) {
      size_t n = size_t(std::min<int64_t>(due, int64_t(kBlockFrames)));
      if (!heard) {
        _voices.skip(n);
        _mixedFrames += int64_t(n);
        due -= int64_t(n);
        continue;
      }
      _voices.mix(_block.data(), n);
      if (_capturing) _captured.insert(_captured.end(), _block.begin(), _block.begin() + std::ptrdiff_t(2 * n));
      if (_sink) _sink(_block.data(), n);
      _mixedFrames += int64_t(n);
      due -= int64_t(n);
    }
  }
  _voices.reap();
}

}  // namespace engine
