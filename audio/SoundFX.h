#pragma once
// A short sound, addressed by its object name through SoundFXManager. It owns a small pool of
// audio sources built at creation (copies of the first source found on or below its object),
// lets plays through by probability and minimum repeat time, and runs each started play
// through its modifier chain. SoundFXSingle and SoundFXMulti choose the source and the clip.
#include <optional>
#include <vector>

#include "audio/SoundFXModifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class SoundFX : public engine::Behaviour {
  TW_CLASS(SoundFX, engine::Behaviour)
public:
  enum class SpoolMode : int32_t { ONE_FOR_EACH = 0, SWITCH = 1 };

  // One source per clip, or a fixed pool that plays rotate through.
  SpoolMode spoolMode = SpoolMode::ONE_FOR_EACH;
  // Pool size in SWITCH mode.
  int spoolAmount = 1;
  // First link of the modifier chain, or none.
  engine::Ref<SoundFXModifier> modifier;
  // A muted effect never plays.
  bool mute = false;
  // Drop a play while the previous play's source still sounds.
  bool playOnlyIfNotPlaying = false;
  // Real-time seconds that must pass between started plays.
  float minimumRepeatTime = 0;
  // Chance (0..1) that a play goes through.
  float playPropability = 1;

  void awake() override;

  // Plays at the effect's own volume and pitch 1.
  void play();
  // Plays at originalVolume × volume; the pitch only changes when one is given.
  void play(float volume, std::optional<float> pitch = std::nullopt);
  // Plays after `delay` seconds of game time (at once for 0), replacing a pending one.
  void delayedPlay(float delay);
  void cancelDelayedPlay();
  // Stops the sounding play and any pending delayed one.
  void stop();

  // The probability and repeat-time gate; draws one random number.
  virtual bool isTimeToPlay();
  // Gives the built pool its clips.
  virtual void spoolInitialized() {}
  // The source (with its clip set) for the next play, or null to drop it.
  virtual engine::AudioSource* getNextAudioSource() { return nullptr; }
  virtual int getAudioClipAmount() const { return 0; }

  // Hands the source to the first modifier, if any.
  void applyModifies(engine::AudioSource* source);
  // Resets the modifier chain, if any.
  void resetModifies();
  const std::vector<engine::Ref<engine::AudioSource>>& getAudioSources() const { return _audioSources; }
  // Advances the rotating index over the pool and returns it.
  int getNextAudioSourceIndex();

  bool _delayed() const { return _isDelayed; }
  engine::AudioSource* currentAudioSource() const { return _currentAudioSource.get(); }
  float originalVolume() const { return _originalVolume; }
  double lastPlayTime() const { return _lastPlayTime; }

protected:
  // The pool; empty when the effect found no source.
  std::vector<engine::Ref<engine::AudioSource>> _audioSources;
  int _lastAudioSourceIndex = 0;

private:
  void playWith(float volume, std::optional<float> pitch);

  engine::Ref<engine::AudioSource> _currentAudioSource;
  bool _isDelayed = false;
  double _lastPlayTime = 0;
  float _originalVolume = 1;
  bool _built = false;

};
