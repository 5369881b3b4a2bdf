#pragma once
// The mixing engine behind AudioModule. A channel carries one audio source's settings and
// its voices (the source's clip and its one-shots). Each voice is resampled by linear
// interpolation (pitch and the clip's rate against the output rate), scaled by volume,
// mixer group and listener, summed to stereo float and soft-clipped.
// Every call is thread-safe: the device thread mixes under the same short lock that the
// main thread takes to change a channel. Voices that end are only marked; reap() on the
// main thread drops them, so no clip is ever freed by the mixing thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class VoiceMixer {
public:
  using ChannelId = uint64_t;

  // What a channel applies to all of its voices.
  struct ChannelSettings {
    float volume = 1;                  // 0..1
    float pitch = 1;                   // playback speed; 0 or less holds the voices, silent
    bool mute = false;                 // silent, but the voices go on advancing
    bool ignoreListenerPause = false;  // keeps playing while AudioListener::pause is set
    std::string group;                 // mixer group; empty or unknown means Master
  };

  explicit VoiceMixer(int outputRate = 48000);
  VoiceMixer(const VoiceMixer&) = delete;
  VoiceMixer& operator=(const VoiceMixer&) = delete;

  // Output frames per second.
  int outputRate() const;
  void setOutputRate(int rate);

  // Ids are unique for the process, so an id from another mixer is simply unknown here.
  ChannelId createChannel(const ChannelSettings& settings);
  bool hasChannel(ChannelId id) const;
  // Forgets the channel and ends its voices.
  void releaseChannel(ChannelId id);
  void configure(ChannelId id, const ChannelSettings& settings);

  // Starts the main voice with `clip` at clip frame `startFrame`, replacing the previous one.
  void play(ChannelId id, std::shared_ptr<AudioClip> clip, bool loop, double startFrame);
  // Whether the main voice wraps at its end.
  void setLoop(ChannelId id, bool loop);
  // Adds a voice that plays the clip once at the channel's volume × `volumeScale`.
  void playOneShot(ChannelId id, std::shared_ptr<AudioClip> clip, float volumeScale);
  // Ends every voice of the channel.
  void stop(ChannelId id);
  // Ends the main voice only.
  void stopMain(ChannelId id);
  // Pauses or resumes every voice the channel has now.
  void setPaused(ChannelId id, bool paused);
  // Whether some voice of the channel is sounding (not ended, not paused).
  bool isPlaying(ChannelId id) const;
  // The main voice's position in clip frames, while it has not ended (playing or paused).
  std::optional<double> position(ChannelId id) const;
  // Moves the main voice, when there is one, to clip frame `frame`.
  void setPosition(ChannelId id, double frame);

  // Mixes `frames` stereo frames into `out` (interleaved L, R; overwritten).
  void mix(float* out, size_t frames);
  // Moves every voice on by `frames` exactly as mix would (positions, ends), without making
  // the sound: for offline frames that nobody listens to.
  void skip(size_t frames);
  // Drops the ended voices and their clips (main thread).
  void reap();
  // Voices that have not ended, paused ones included.
  size_t voiceCount() const;

private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // clip frames
    float scale = 1;      // one-shot volume factor
    float lastGain = -1;  // gain applied at the end of the last block; -1 before the first
    bool loop = false;
    bool paused = false;
    bool ended = false;
  };
  struct Channel {
    ChannelSettings settings;
    int groupIndex = 0;
    bool hasMain = false;
    Voice main;
    std::vector<Voice> shots;
  };

  Channel* find(ChannelId id);
  const Channel* find(ChannelId id) const;
  // Mixes into `out`, or only moves the voices on when it is null.
  void mixOrSkip(float* out, size_t frames);
  void mixVoice(Voice& v, float* out, size_t frames, float gain, float pitch);

  mutable std::mutex _lock;
  std::map<ChannelId, Channel> _channels;  // ordered, so the sum is the same every run
  int _outputRate;
  std::vector<float> _groupGains;
  uint64_t _layoutVersion = 0;
};

}  // namespace engine
