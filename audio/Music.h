#pragma once
// One music track, addressed by its object name through MusicManager. A plain track plays,
// stops, or pauses and resumes (continuePosition); a track with AudioEvents plays through it.
#include <functional>

#include "audio/AudioEvents.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class Music : public engine::Behaviour {
  TW_CLASS(Music, engine::Behaviour)
public:
  // The track's source (taken from the object when not set).
  engine::Ref<engine::AudioSource> audioSource;
  // The clock and cues, or none for a plain track (taken from the object when not set).
  engine::Ref<AudioEvents> audioEvents;
  // A muted track never starts.
  bool mute = false;
  // Without AudioEvents: stopping pauses and the next play resumes.
  bool continuePosition = false;
  // Listeners run once when the track next starts.
  engine::Event<> delayedPlayCallback;

  void awake() override;

  void play();
  // Plays after `afterTime` seconds of game time; the callback runs when it starts.
  void playDelayed(float afterTime, std::function<void()> callback = {});
  // Replaces the start callback (none clears it).
  void addNextPlayCallback(std::function<void()> callback);
  void stop();
  bool isPlaying() const;
  // Volume = originalVolume × to.
  void setVolumeToPercent(float to);

  bool isPaused() const { return _isPaused; }
  bool delayedPlay() const { return _delayedPlay; }
  float originalVolume() const { return _originalVolume; }

private:
  bool _delayedPlay = false;
  bool _isPaused = false;
  float _originalVolume = 1;
};
