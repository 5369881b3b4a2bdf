/*
 * Holds the master volume and pause flag in two process-wide atomics, so they need no lock.
 * Relaxed order is enough because neither value announces other data.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/reflect/Registry.h"

namespace engine {

namespace {
std::atomic<float> masterVolume{1.0f};
std::atomic<bool> masterPause{false};
}  // namespace

TW_REGISTER(AudioListener) {}

float AudioListener::volume() { return masterVolume.load(std::memory_order_relaxed); }

void AudioListener::setVolume(float volume) {
  // clamp would pass NaN through, so it is turned into silence first.
  masterVolume.store(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

bool AudioListener::pause() { return masterPause.load(std::memory_order_relaxed); }

void AudioListener::setPause(bool paused) { masterPause.store(paused, std::memory_order_relaxed); }

}  // namespace engine
