#pragma once
// Plays clips from a scene object: its main clip (play, pause, stop, a readable and
// settable position) and any number of overlapping one-shots, all through one mixer group
// at the source's volume and pitch. Disabling or destroying the source stops it. Sources
// play through AudioModule::current(); with no module they keep their settings and stay
// silent (isPlaying is then false).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
  TW_CLASS(AudioSource, Behaviour)
public:
  ~AudioSource() override;

  // The clip that play() starts. Setting another clip stops the main clip (not one-shots).
  std::shared_ptr<AudioClip> clip() const { return _clip; }
  void setClip(std::shared_ptr<AudioClip> clip);
  // 0..1 (clamped).
  float volume() const { return _settings.volume; }
  void setVolume(float volume);
  // Playback speed, clamped to 0..16: 2 is an octave up and twice as fast. At 0 (or less)
  // the source holds its place silently and still counts as playing.
  float pitch() const { return _settings.pitch; }
  void setPitch(float pitch);
  // Whether the main clip starts over at its end.
  bool loop() const { return _loop; }
  void setLoop(bool loop);
  // Silences the source while its clips go on advancing.
  bool mute() const { return _settings.mute; }
  void setMute(bool mute);
  // Keeps playing while AudioListener::pause is set.
  bool ignoreListenerPause() const { return _settings.ignoreListenerPause; }
  void setIgnoreListenerPause(bool ignore);
  // The mixer group the source plays through (AudioMixer::main()); empty means Master.
  std::string outputAudioMixerGroup() const { return _settings.group; }
  void setOutputAudioMixerGroup(std::string group);

  // Plays the clip each time the source becomes enabled on an active object.
  bool playOnAwake = true;

  // Starts the clip from the beginning, or from a position set while it was stopped.
  // Refused (with a warning) on a disabled source or an inactive object.
  void play();
  // Plays a clip once over whatever else sounds, at volume × `volumeScale`.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Ends the clip and every one-shot; the position goes back to 0.
  void stop();
  // Holds every voice where it is; unPause goes on from there.
  void pause();
  void unPause();
  // Whether the main clip or a one-shot sounds (paused ones do not).
  bool isPlaying() const;

  // Position of the main clip in seconds and in sample frames. Set while stopped, it is
  // where the next play() starts; set while playing or paused, the clip jumps there.
  float time() const;
  void setTime(float seconds);
  int64_t timeSamples() const;
  void setTimeSamples(int64_t frame);

  void onEnable() override;
  void onDisable() override;

private:
  VoiceMixer* mixer() const;
  // Makes the channel in the current module when it has none; the module's mixer, or null.
  VoiceMixer* ensureChannel();
  void push();
  std::optional<double> position() const;

  std::shared_ptr<AudioClip> _clip;
  VoiceMixer::ChannelSettings _settings;
  bool _loop = false;
  VoiceMixer::ChannelId _channel = 0;
  std::optional<double> _startFrame;  // set while stopped: where play() begins
};

}  // namespace engine
