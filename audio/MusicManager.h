#pragma once
// The scene's music tracks by object name. Every Music on or below the manager's object
// (active ones) is registered at creation. playAtEvent starts a track on the next cue (or a
// named one) of the last played track, so music changes on a musical boundary.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "audio/AudioEvents.h"
#include "audio/Music.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

class MusicManager : public SingletonBehaviour<MusicManager> {
  TW_CLASS(MusicManager, engine::Behaviour)
public:
  // Log an error for an id that is not registered.
  bool reportMissingIds = false;

  void awake() override;

  void play(std::string_view id);
  void playDelayed(std::string_view id, float afterTime);
  // stopAll, then play.
  void playOnly(std::string_view id);
  void stopAllAndPlay(std::string_view id) { playOnly(id); }
  void stop(std::string_view id);
  void stopAll();
  void muteAll();
  void unMuteAll();
  void setVolumePercent(std::string_view id, float to);
  bool isPlaying(std::string_view id);
  Music* getMusic(std::string_view id);
  Music* getLastPlayedMusic() const { return _lastPlayedMusic.get(); }
  // Starts the track at the next cue labelled eventName (any report without a name) of the
  // last played track, or at once when that track has no AudioEvents.
  void playAtEvent(std::string_view id, std::optional<std::string> eventName, bool solo,
                   std::function<void()> callback = {});
  void playAtAnyEvent(std::string_view id, bool solo, std::function<void()> callback = {}) {
    playAtEvent(id, std::nullopt, solo, std::move(callback));
  }
  // The listener playAtEvent attaches to the last played track's cue reports.
  void audioEventCallback(const AudioEvents::AudioEventData* cue, AudioEvents::AudioEventTime time);

  size_t musicCount() const { return _musics.size(); }

private:
  std::map<std::string, engine::Ref<Music>, std::less<>> _musics;
  engine::Ref<Music> _lastPlayedMusic;
  engine::Ref<Music> _playAfterEventMusic;
  std::optional<std::string> _playAfterEventName;
  bool _playAfterEventSolo = false;
};
