/*
 * Runs one track's source, either directly or through AudioEvents when present. Delayed plays come
 * back through the same play call, so its mute and already-playing checks apply again when the
 * timer fires. A start callback stays armed until a play really begins or a sounding track is
 * stopped.
 */
#include "audio/Music.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Music) {
  r.field("audioSource", &Music::audioSource);
  r.field("audioEvents", &Music::audioEvents);
  r.field("mute", &Music::mute);
  r.field("continuePosition", &Music::continuePosition);
  r.field("delayedPlayCallback", &Music::delayedPlayCallback);
  r.method("play", &Music::play);
  r.method("stop", &Music::stop);
}

void Music::awake() {
  if (!audioSource) audioSource = Ref<AudioSource>(getComponent<AudioSource>());
  if (!audioEvents) audioEvents = Ref<AudioEvents>(getComponent<AudioEvents>());
  // Both must share one source, because isPlaying and stop look at this one while AudioEvents
  // starts its own.
  if (AudioEvents* events = audioEvents.get()) events->audioSource = audioSource;
  // Kept as the base so volume changes don't compound: from 0.8, a factor of 0.5 gives 0.4 and a
  // later 1 gives 0.8 again.
  if (AudioSource* s = audioSource.get()) _originalVolume = s->volume();
}

void Music::play() {
  AudioSource* source = audioSource.get();
  if (mute || !source || source->isPlaying()) return;
  AudioEvents* events = audioEvents.get();
  const bool resumed = !events && continuePosition && _isPaused;
  if (events) events->playAudioWithEvents();
  else if (resumed) source->unPause();
  else source->play();
  _isPaused = false;
  // Only a track that starts (not one asked again while it plays): a session's log tells
  // what sounded, without ears.
  Log::info(cat("Music: ", gameObject()->name(), resumed ? " resumes" : " plays"));
  if (_delayedPlay) {
    // The flag drops before the listeners run, so a nested play would not invoke them again.
    _delayedPlay = false;
    delayedPlayCallback.invoke();
    delayedPlayCallback.removeAllListeners();
  }
}

void Music::playDelayed(float afterTime, std::function<void()> callback) {
  if (mute) return;
  addNextPlayCallback(std::move(callback));
  invoke("play", afterTime);
}

void Music::addNextPlayCallback(std::function<void()> callback) {
  delayedPlayCallback.removeAllListeners();
  if (callback) {
    delayedPlayCallback.addPermanentListener(std::move(callback));
    _delayedPlay = true;
  }
}

void Music::stop() {
  // Comes before the playing check so that a pending delayed start is cancelled even while the
  // track is silent.
  cancelInvoke("play");
  AudioSource* source = audioSource.get();
  if (!source || !source->isPlaying()) return;
  if (AudioEvents* events = audioEvents.get()) {
    events->stopPlayWithEvents();
  } else if (continuePosition) {
    source->pause();
    _isPaused = true;
  } else {
    source->stop();
  }
  // Reached only if the track was sounding. A silent track keeps its callback, which lets
  // MusicManager stop everything and then start the waiting track with its callback intact.
  _delayedPlay = false;
}

bool Music::isPlaying() const {
  AudioSource* source = audioSource.get();
  return source && source->isPlaying();
}

void Music::setVolumeToPercent(float to) {
  if (AudioSource* s = audioSource.get()) s->setVolume(_originalVolume * to);
}
