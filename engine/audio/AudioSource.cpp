/*
 * Keeps clip, settings and loop flag in the source and passes them to a channel of the current
 * module's VoiceMixer, which does the playing. The channel is made at the first play or one-shot,
 * so earlier setters only change the stored values, which are handed over then. A position
 * likewise waits in _startFrame while the mixer reports none. The mixer is looked up on each call
 * and not stored, since its module may go before the source does.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(AudioSource) {
  r.property("clip", &AudioSource::clip, &AudioSource::setClip);
  r.property("volume", &AudioSource::volume, &AudioSource::setVolume);
  r.property("pitch", &AudioSource::pitch, &AudioSource::setPitch);
  r.property("loop", &AudioSource::loop, &AudioSource::setLoop);
  r.property("mute", &AudioSource::mute, &AudioSource::setMute);
  r.property("ignoreListenerPause", &AudioSource::ignoreListenerPause, &AudioSource::setIgnoreListenerPause);
  r.property("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup, &AudioSource::setOutputAudioMixerGroup);
  r.field("playOnAwake", &AudioSource::playOnAwake);
  r.method("play", &AudioSource::play);
  r.method("stop", &AudioSource::stop);
  r.method("pause", &AudioSource::pause);
  r.method("unPause", &AudioSource::unPause);
}

// When the module went first, mixer() is null and there is no channel left to release.
AudioSource::~AudioSource() {
  if (VoiceMixer* m = mixer(); m && _channel) m->releaseChannel(_channel);
}

VoiceMixer* AudioSource::mixer() const {
  AudioModule* module = AudioModule::current();
  return module ? &module->voices() : nullptr;
}

VoiceMixer* AudioSource::ensureChannel() {
  VoiceMixer* m = mixer();
  if (!m) return nullptr;
  // An id the current mixer does not know, as can happen after a change of module, is replaced by
  // a new channel that starts with the stored settings.
  if (!_channel || !m->hasChannel(_channel)) _channel = m->createChannel(_settings);
  return m;
}

// Sends the settings as a whole. Without a channel nothing is lost, as ensureChannel passes them
// on later.
void AudioSource::push() {
  if (VoiceMixer* m = mixer(); m && _channel) m->configure(_channel, _settings);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again neither stops it nor drops a waiting start position.
  if (clip == _clip) return;
  _clip = std::move(clip);
  _startFrame.reset();
  // The old clip must not go on sounding as if it were the new one.
  if (VoiceMixer* m = mixer(); m && _channel) m->stopMain(_channel);
}

void AudioSource::setVolume(float volume) {
  _settings.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  push();
}

void AudioSource::setPitch(float pitch) {
  _settings.pitch = std::isnan(pitch) ? 0.0f : std::clamp(pitch, 0.0f, 16.0f);
  push();
}

// The loop flag is not part of _settings, so it has its own call here and is passed again by
// play().
void AudioSource::setLoop(bool loop) {
  _loop = loop;
  if (VoiceMixer* m = mixer(); m && _channel) m->setLoop(_channel, loop);
}

void AudioSource::setMute(bool mute) {
  _settings.mute = mute;
  push();
}

void AudioSource::setIgnoreListenerPause(bool ignore) {
  _settings.ignoreListenerPause = ignore;
  push();
}

void AudioSource::setOutputAudioMixerGroup(std::string group) {
  _settings.group = std::move(group);
  push();
}

void AudioSource::play() {
  if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Log::warning(cat("AudioSource: ", name(), ": cannot play a disabled audio source"));
    return;
  }
  if (!_clip) return;
  VoiceMixer* m = ensureChannel();
  if (!m) return;
  m->play(_channel, _clip, _loop, _startFrame.value_or(0.0));
  // The start position serves one play() only: after setTimeSamples(4800) on a stopped source the
  // first play() begins at frame 4800, the next at 0.
  _startFrame.reset();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Log::warning(cat("AudioSource: ", name(), ": cannot play a disabled audio source"));
    return;
  }
  if (VoiceMixer* m = ensureChannel()) m->playOneShot(_channel, std::move(clip), volumeScale);
}

void AudioSource::stop() {
  _startFrame.reset();
  if (VoiceMixer* m = mixer(); m && _channel) m->stop(_channel);
}

void AudioSource::pause() {
  if (VoiceMixer* m = mixer(); m && _channel) m->setPaused(_channel, true);
}

void AudioSource::unPause() {
  if (VoiceMixer* m = mixer(); m && _channel) m->setPaused(_channel, false);
}

bool AudioSource::isPlaying() const {
  VoiceMixer* m = mixer();
  return m && _channel && m->isPlaying(_channel);
}

// Empty without a module or channel, or when the mixer has no position to give; the time getters
// then fall back to _startFrame.
std::optional<double> AudioSource::position() const {
  VoiceMixer* m = mixer();
  return m && _channel ? m->position(_channel) : std::nullopt;
}

int64_t AudioSource::timeSamples() const {
  if (auto p = position()) return int64_t(std::floor(*p));
  return int64_t(_startFrame.value_or(0.0));
}

float AudioSource::time() const {
  if (!_clip) return 0.0f;
  if (auto p = position()) return float(*p / _clip->frequency());
  return float(_startFrame.value_or(0.0) / _clip->frequency());
}

void AudioSource::setTimeSamples(int64_t frame) {
  if (!_clip) return;
  // The last valid start is the final frame, so 5000 in a clip of 1000 frames becomes 999. The
  // inner max keeps the upper bound at 0 for an empty clip, as clamp needs bounds in order.
  double f = double(std::clamp<int64_t>(frame, 0, std::max<int64_t>(_clip->samples() - 1, 0)));
  VoiceMixer* m = mixer();
  if (m && _channel && m->position(_channel)) m->setPosition(_channel, f);
  else _startFrame = f;
}

void AudioSource::setTime(float seconds) {
  if (!_clip || std::isnan(seconds)) return;
  // Rounds down to a whole frame, in double to keep precision: 0.5 s at 44100 Hz is frame 22050.
  // The range is checked by setTimeSamples.
  setTimeSamples(int64_t(std::floor(double(seconds) * _clip->frequency())));
}

void AudioSource::onEnable() {
  if (playOnAwake && _clip) play();
}

// stop() also forgets a waiting start position, so playOnAwake begins at 0 on the next enable
// unless one is set in between.
void AudioSource::onDisable() { stop(); }

}  // namespace engine
