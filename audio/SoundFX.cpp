/*
 * Builds a pool of sources once, then passes each play through mute, overlap, chance and
 * repeat-time checks before picking a source. Subclasses supply the source and clip through the
 * virtual methods; the base version returns none and stays silent. Volume and pitch are set first,
 * then the modifiers act on them, then the source starts. Delayed plays re-enter by the registered
 * name "play".
 */
#include "audio/SoundFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"

using namespace engine;

TW_REGISTER(SoundFX) {
  r.field("spoolMode", &SoundFX::spoolMode);
  r.field("spoolAmount", &SoundFX::spoolAmount);
  r.field("modifier", &SoundFX::modifier);
  r.field("mute", &SoundFX::mute);
  r.field("playOnlyIfNotPlaying", &SoundFX::playOnlyIfNotPlaying);
  r.field("minimumRepeatTime", &SoundFX::minimumRepeatTime);
  r.field("playPropability", &SoundFX::playPropability);
  // The cast picks the overload without arguments, the one a delayed call can run by name.
  r.method("play", static_cast<void (SoundFX::*)()>(&SoundFX::play));
  r.method("stop", &SoundFX::stop);
}

void SoundFX::awake() {
  if (_built) return;
  _built = true;
  AudioSource* source = getComponentInChildren<AudioSource>(true);
  if (!source) {
    Log::error(cat("SoundFX ", gameObject()->name(),
                   " is missing audio source as Child and does not have references, please Fix"));
    return;
  }
  _originalVolume = source->volume();
  // Three clips give the found source plus two copies. That source always counts, so the pool
  // holds at least one even for a spoolAmount of 0.
  int amount = spoolMode == SpoolMode::SWITCH ? spoolAmount : std::max(getAudioClipAmount(), 1);
  _audioSources.push_back(Ref<AudioSource>(source));
  for (int i = 1; i < amount; ++i) {
    GameObject* copy = instantiate(source->gameObject(), gameObject());
    AudioSource* s = copy ? copy->getComponent<AudioSource>() : nullptr;
    if (s) _audioSources.push_back(Ref<AudioSource>(s));
  }
  // Runs last because subclasses need the finished pool.
  spoolInitialized();
}

void SoundFX::play() { playWith(1, 1.0f); }

void SoundFX::play(float volume, std::optional<float> pitch) { playWith(volume, pitch); }

void SoundFX::playWith(float volume, std::optional<float> pitch) {
  if (mute) return;
  if (playOnlyIfNotPlaying) {
    if (AudioSource* current = _currentAudioSource.get(); current && current->isPlaying()) return;
  }
  // Tested before the pending play is cancelled, so a rejected play leaves the delayed one in
  // place.
  if (!isTimeToPlay()) return;
  cancelDelayedPlay();
  AudioSource* source = getNextAudioSource();
  if (!source) return;
  // Computed from the stored base each time, so neither earlier volumes nor modifier changes carry
  // over.
  source->setVolume(_originalVolume * volume);
  if (pitch) source->setPitch(*pitch);
  applyModifies(source);
  source->play();
  _currentAudioSource = Ref<AudioSource>(source);
  // Set only for plays that start; dropped ones don't extend the repeat window.
  _lastPlayTime = Time::realtimeSinceStartup();
}

void SoundFX::delayedPlay(float delay) {
  if (mute) return;
  cancelDelayedPlay();
  if (delay == 0) {
    play();
    return;
  }
  // Chance and repeat time are judged when the timer fires, not here.
  invoke("play", delay);
  _isDelayed = true;
}

void SoundFX::cancelDelayedPlay() {
  if (!_isDelayed) return;
  cancelInvoke("play");
  _isDelayed = false;
}

void SoundFX::stop() {
  AudioSource* current = _currentAudioSource.get();
  if (!current) return;
  cancelDelayedPlay();
  current->stop();
  _currentAudioSource.reset();
}

// At a chance of 0.25 a draw of 0.3 is dropped and 0.2 passes. The time test is strict: with a
// minimum of 0.5 and a last play at 10.0, 10.5 is still too early.
bool SoundFX::isTimeToPlay() {
  float r = Random::global().value();
  if (r > playPropability) return false;
  return Time::realtimeSinceStartup() - _lastPlayTime > minimumRepeatTime;
}

void SoundFX::applyModifies(AudioSource* source) {
  if (SoundFXModifier* m = modifier.get()) m->applyModifyTo(source);
}

void SoundFX::resetModifies() {
  if (SoundFXModifier* m = modifier.get()) m->reset();
}

int SoundFX::getNextAudioSourceIndex() {
  // Avoids a modulo by zero; the 0 returned is not a usable index then.
  if (_audioSources.empty()) return 0;
  // Steps before returning, so a pool of three yields 1, 2, 0.
  _lastAudioSourceIndex = (_lastAudioSourceIndex + 1) % int(_audioSources.size());
  return _lastAudioSourceIndex;
}
