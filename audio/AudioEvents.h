#pragma once
// Plays a clip against a cue file (labelled time ranges) and a musical clock, reporting cue
// starts, cue ends, loops and beats. The position comes from the source's sample position
// each frame, so the clock follows the audio rather than the frame times.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class AudioEvents : public engine::Behaviour {
  TW_CLASS(AudioEvents, engine::Behaviour)
public:
  enum class AudioEventTime : int32_t { START = 0, END = 1, LOOP = 2 };
  enum class AudioBeatType : int32_t { MEASURE = 0, BEAT = 1, TICK = 2 };

  // One cue of a cue file.
  struct AudioEventData {
    float startTime = 0;   // seconds
    float endTime = 0;     // seconds
    std::string message;   // the label
  };

  // Tempo, time signature and the running measure, beat and tick numbers.
  class AudioBeatData {
    TW_CLASS(AudioBeatData, void)
  public:
    virtual ~AudioBeatData() = default;
    AudioBeatData() = default;
    AudioBeatData(const AudioBeatData&) = default;
    AudioBeatData& operator=(const AudioBeatData&) = default;

    int timeSignatureUpper = 4;   // beats per measure
    int timeSignatureLower = 4;   // note value of a beat (not used by the clock)
    int timeSignatureBPM = 120;   // beats per minute
    int ticksPerBeat = 1;         // ticks reported between beats when 2 or more
    int measureNumber = -1;       // -1 before the first beat
    int beatNumber = -1;
    int tickNumber = -1;

    void reset();
    // Advances one beat; true when a new measure began.
    bool beat();
    void tick() { ++tickNumber; }
  };

  // The source it plays on.
  engine::Ref<engine::AudioSource> audioSource;
  // The clip for plays without one.
  std::shared_ptr<engine::AudioClip> clip;
  // Resource path of the cue file loaded at start.
  std::string eventResourceFile;
  bool loop = false;
  bool playOnStart = false;
  // Read the position one frame step ahead.
  bool predictTime = true;
  bool reportCueStarts = true;
  bool reportCueEnds = true;
  bool reportAudioLoop = true;
  // Seconds added to cue start and end times.
  float eventStartTimeBias = 0;
  float eventEndTimeBias = 0;
  bool reportBeats = true;
  // Seconds added to beat times.
  float beatTimeBias = 0;
  AudioBeatData beatData;
  bool printErrors = false;
  bool verbose = false;

  // Cue reports: the cue (null for LOOP) and what happened.
  engine::Event<const AudioEventData*, AudioEventTime> eventsCallback;
  // Clock reports.
  engine::Event<const AudioBeatData&, AudioBeatType> beatsCallback;

  // Parses cue-file text; lines that do not hold a cue are skipped.
  static std::vector<AudioEventData> parseEvents(std::string_view text);

  void start() override;
  void update() override;

  void playAudioWithEvents(std::shared_ptr<engine::AudioClip> clip);
  void playAudioWithEvents() { playAudioWithEvents(clip); }
  void playWithEvents(std::shared_ptr<engine::AudioClip> clip, std::string_view eventResourceFile);
  // Reads the cue file; a missing one keeps the cues loaded before.
  void loadEventsFrom(std::string_view eventResourceFile);
  void stopPlayWithEvents();

  bool running() const { return _running; }
  // The cues, or none when no file loaded.
  const std::optional<std::vector<AudioEventData>>& events() const { return _events; }
  float lastAudioPosition() const { return _lastAudioPosition; }

  // Runs one clock step at position p (seconds); update() calls it with the source's position.
  void step(float p);

private:
  bool _running = false;
  int _lastFiredEventIndex = -1;
  float _beatTime = 0.5f, _tickTime = 0.5f, _lastBeatTime = 0, _lastTickTime = 0;
  float _inverseClipFrequency = 0;
  std::optional<std::vector<AudioEventData>> _events;
  std::vector<const AudioEventData*> _openEvents;
  float _lastAudioPosition = 0;
};
