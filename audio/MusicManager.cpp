/*
 * Maps object names to tracks and forwards calls to them, remembering the last one requested. That
 * memory decides whose cue reports playAtEvent listens to. A waiting change is held in three
 * fields, so there is one at a time and a newer request replaces it.
 */
#include "audio/MusicManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(MusicManager) {
  r.field("reportMissingIds", &MusicManager::reportMissingIds);
  r.method("play", &MusicManager::play);
  r.method("playOnly", &MusicManager::playOnly);
  r.method("stop", &MusicManager::stop);
  r.method("stopAll", &MusicManager::stopAll);
}

void MusicManager::awake() {
  // Names are unique per manager; the first of a repeated name keeps it.
  for (Music* m : gameObject()->getComponentsInChildren<Music>()) _musics.emplace(m->gameObject()->name(), Ref<Music>(m));
}

Music* MusicManager::getMusic(std::string_view id) {
  auto it = _musics.find(id);
  // Can be null for a registered name whose track no longer exists, so callers test the result.
  if (it != _musics.end()) return it->second.get();
  if (reportMissingIds) Log::error(cat("Missing Music with ID: ", id));
  return nullptr;
}

void MusicManager::play(std::string_view id) {
  if (id.empty()) return;
  if (Music* m = getMusic(id)) {
    m->play();
    // Recorded even if the track declined to start, for instance because it was muted or already
    // sounding.
    _lastPlayedMusic = Ref<Music>(m);
  }
}

void MusicManager::playDelayed(std::string_view id, float afterTime) {
  if (id.empty()) return;
  if (Music* m = getMusic(id)) {
    m->playDelayed(afterTime);
    // Counts as last played from the moment it is scheduled, before it sounds.
    _lastPlayedMusic = Ref<Music>(m);
  }
}

void MusicManager::playOnly(std::string_view id) {
  stopAll();
  play(id);
}

void MusicManager::stop(std::string_view id) {
  if (id.empty()) return;
  if (Music* m = getMusic(id)) m->stop();
}

void MusicManager::stopAll() {
  for (auto& [name, ref] : _musics)
    if (Music* m = ref.get()) m->stop();
}

void MusicManager::muteAll() {
  for (auto& [name, ref] : _musics)
    if (Music* m = ref.get()) {
      // Stopping also cancels delayed starts. Unmuting later restarts nothing.
      m->stop();
      m->mute = true;
    }
}

void MusicManager::unMuteAll() {
  for (auto& [name, ref] : _musics)
    if (Music* m = ref.get()) m->mute = false;
}

void MusicManager::setVolumePercent(std::string_view id, float to) {
  if (id.empty()) return;
  if (Music* m = getMusic(id)) m->setVolumeToPercent(to);
}

bool MusicManager::isPlaying(std::string_view id) {
  if (id.empty()) return false;
  // Looks in the map directly, so asking about an unknown id logs no error.
  auto it = _musics.find(id);
  Music* m = it == _musics.end() ? nullptr : it->second.get();
  return m && m->isPlaying();
}

void MusicManager::playAtEvent(std::string_view id, std::optional<std::string> eventName, bool solo,
                               std::function<void()> callback) {
  Music* track = getMusic(id);
  if (!track) return;
  Music* last = _lastPlayedMusic.get();
  AudioEvents* events = last ? last->audioEvents.get() : nullptr;
  // With no cue reports to wait for, the change happens immediately.
  if (!events) {
    if (solo) stopAll();
    track->play();
  } else {
    _playAfterEventMusic = Ref<Music>(track);
    _playAfterEventName = std::move(eventName);
    _playAfterEventSolo = solo;
    // Clears every listener on that track's cue reports, including ones added elsewhere, so
    // repeated requests don't stack up.
    events->eventsCallback.removeAllListeners();
    Ref<MusicManager> self(this);
    events->eventsCallback.addPermanentListener([self](const AudioEvents::AudioEventData* cue, AudioEvents::AudioEventTime t) {
      if (MusicManager* m = self.get()) m->audioEventCallback(cue, t);
    });
    track->addNextPlayCallback(std::move(callback));
  }
  _lastPlayedMusic = Ref<Music>(track);
}

// Stays attached after the change; the empty track reference makes later reports do nothing.
void MusicManager::audioEventCallback(const AudioEvents::AudioEventData* cue, AudioEvents::AudioEventTime) {
  Music* track = _playAfterEventMusic.get();
  if (!track) return;
  // A LOOP report has no cue and so never matches a name. The report kind is not checked: waiting
  // for "verse", the end of a verse already under way triggers as well as the start of one.
  if (_playAfterEventName && (!cue || cue->message != *_playAfterEventName)) return;
  if (_playAfterEventSolo) stopAll();
  // The request is cleared before play so that reports caused by the new track find nothing
  // pending.
  _playAfterEventMusic.reset();
  _playAfterEventName.reset();
  track->play();
}
