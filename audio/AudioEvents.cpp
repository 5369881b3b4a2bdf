/*
 * Turns a playing source's position into cue, loop and beat reports. A play resets the cue index,
 * the open cues and the beat clock, then starts the source; each update converts the sample
 * position to seconds and hands it to step, which reports cue ends, cue starts, a loop, then at
 * most one beat or tick. Open cues are raw pointers into the loaded cue list, so replacing that
 * list must go together with clearing them. Listeners run synchronously inside step.
 */
#include "audio/AudioEvents.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Resources.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER_AS(AudioEvents::AudioBeatData, "AudioEvents.AudioBeatData") {
  r.field("timeSignatureUpper", &AudioEvents::AudioBeatData::timeSignatureUpper);
  r.field("timeSignatureLower", &AudioEvents::AudioBeatData::timeSignatureLower);
  r.field("timeSignatureBPM", &AudioEvents::AudioBeatData::timeSignatureBPM);
  r.field("ticksPerBeat", &AudioEvents::AudioBeatData::ticksPerBeat);
}

TW_REGISTER(AudioEvents) {
  r.field("audioSource", &AudioEvents::audioSource);
  r.field("clip", &AudioEvents::clip);
  r.field("eventResourceFile", &AudioEvents::eventResourceFile);
  r.field("loop", &AudioEvents::loop);
  r.field("playOnStart", &AudioEvents::playOnStart);
  r.field("predictTime", &AudioEvents::predictTime);
  r.field("reportCueStarts", &AudioEvents::reportCueStarts);
  r.field("reportCueEnds", &AudioEvents::reportCueEnds);
  r.field("reportAudioLoop", &AudioEvents::reportAudioLoop);
  r.field("eventStartTimeBias", &AudioEvents::eventStartTimeBias);
  r.field("eventEndTimeBias", &AudioEvents::eventEndTimeBias);
  r.field("reportBeats", &AudioEvents::reportBeats);
  r.field("beatTimeBias", &AudioEvents::beatTimeBias);
  r.field("beatData", &AudioEvents::beatData);
  r.field("printErrors", &AudioEvents::printErrors);
  r.field("verbose", &AudioEvents::verbose);
  r.method("stopPlayWithEvents", &AudioEvents::stopPlayWithEvents);
}

// The -1 values make the next beat() open measure 0 at beat 0.
void AudioEvents::AudioBeatData::reset() { measureNumber = beatNumber = tickNumber = -1; }

bool AudioEvents::AudioBeatData::beat() {
  tickNumber = 0;
  // With 4 beats per measure the numbers run 0, 1, 2, 3; the call after 3 starts the next measure
  // at 0.
  if (beatNumber == -1 || beatNumber >= timeSignatureUpper - 1) {
    ++measureNumber;
    beatNumber = 0;
    return true;
  }
  ++beatNumber;
  return false;
}

namespace {

std::optional<float> parseTime(std::string_view s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  // The whole field must be a plain decimal: "1.5" passes, while "1.5s", "1e3" and an empty field
  // are rejected.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

// Takes start, end and label from the first three fields of each line, so "1.5 2 intro" gives a
// cue from 1.5 to 2 s and later fields are ignored. File order is kept, and step depends on it.
std::vector<AudioEvents::AudioEventData> AudioEvents::parseEvents(std::string_view text) {
  std::vector<AudioEventData> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A "\r\n" pair yields an extra empty line, which the field count drops. At the end of the
    // text this moves pos past size and ends the loop.
    pos = end + 1;
    // Single separators: two in a row make an empty field.
    std::vector<std::string_view> fields;
    size_t f = 0;
    while (true) {
      size_t sep = line.find_first_of(" \t", f);
      if (sep == std::string_view::npos) {
        fields.push_back(line.substr(f));
        break;
      }
      fields.push_back(line.substr(f, sep - f));
      f = sep + 1;
    }
    if (fields.size() < 3) continue;
    auto start = parseTime(fields[0]);
    auto stop = parseTime(fields[1]);
    if (!start || !stop || *start < 0 || *stop < 0) continue;
    out.push_back({*start, *stop, std::string(fields[2])});
  }
  return out;
}

void AudioEvents::start() {
  if (!eventResourceFile.empty()) loadEventsFrom(eventResourceFile);
  if (playOnStart) playAudioWithEvents(clip);
}

void AudioEvents::loadEventsFrom(std::string_view file) {
  auto text = Resources::loadText(file);
  if (!text) {
    if (printErrors) Log::error(cat("Error loading AudioEvent textfile from Resources: ", file));
    return;
  }
  // Open cues point into the old list.
  _openEvents.clear();
  _events = parseEvents(*text);
}

void AudioEvents::playWithEvents(std::shared_ptr<AudioClip> c, std::string_view file) {
  loadEventsFrom(file);
  playAudioWithEvents(std::move(c));
}

void AudioEvents::playAudioWithEvents(std::shared_ptr<AudioClip> c) {
  AudioSource* source = audioSource.get();
  if (!source) return;
  _lastFiredEventIndex = -1;
  _running = true;
  // At 120 BPM a beat lasts 0.5 s; with 4 ticks per beat a tick lasts 0.125 s.
  _beatTime = 60.0f / float(beatData.timeSignatureBPM);
  _tickTime = beatData.ticksPerBeat >= 2 ? _beatTime / float(beatData.ticksPerBeat) : _beatTime;
  // Starting one interval in the past makes the first beat due at position 0 plus beatTimeBias.
  _lastBeatTime = -_beatTime;
  _lastTickTime = -_tickTime;
  beatData.reset();
  _openEvents.clear();
  source->setClip(c);
  // Stored as a reciprocal so update only multiplies: 22050 samples at 44100 Hz give 0.5 s.
  // Without a clip the factor is 0.
  _inverseClipFrequency = c ? 1.0f / float(c->frequency()) : 0;
  source->setLoop(loop);
  source->play();
}

// Cues still open get no END report; the next play clears them.
void AudioEvents::stopPlayWithEvents() {
  _running = false;
  if (AudioSource* source = audioSource.get()) source->stop();
}

void AudioEvents::update() {
  if (!_running) return;
  AudioSource* source = audioSource.get();
  if (!source || !source->isPlaying()) {
    // A source that finished or was stopped elsewhere ends the run; another play call is needed to
    // resume reports.
    _running = false;
    return;
  }
  float p = float(source->timeSamples()) * _inverseClipFrequency;
  if (predictTime) p += Time::deltaTime();
  step(p);
}

void AudioEvents::step(float p) {
  bool haveCues = _events && !_events->empty();
  // Ends run before starts, so a cue opened in this step can end in the next one at the earliest,
  // even if it is shorter than a frame.
  if (reportCueEnds && haveCues) {
    for (size_t i = 0; i < _openEvents.size();) {
      const AudioEventData* cue = _openEvents[i];
      if (p >= cue->endTime + eventEndTimeBias) {
        // Erasing moves the next cue into slot i, so i advances only when nothing was removed.
        _openEvents.erase(_openEvents.begin() + long(i));
        eventsCallback.invoke(cue, AudioEventTime::END);
        if (verbose) Log::info(cat("Ended event at ", p));
      } else {
        ++i;
      }
    }
  }
  if (haveCues) {
    const auto& cues = *_events;
    // Fires every cue that became due since the last step, but stops at the first one that is not.
    // With starts 1, 5, 3 the third cue waits until 5.
    while (_lastFiredEventIndex + 1 < int(cues.size()) &&
           p >= cues[size_t(_lastFiredEventIndex + 1)].startTime + eventStartTimeBias) {
      const AudioEventData* cue = &cues[size_t(_lastFiredEventIndex + 1)];
      // Opened even when start reports are off, because END reports draw on this list.
      if (reportCueEnds) _openEvents.push_back(cue);
      if (reportCueStarts) eventsCallback.invoke(cue, AudioEventTime::START);
      ++_lastFiredEventIndex;
      if (verbose) Log::info(cat("Fired event ", _lastFiredEventIndex, " at ", p));
    }
    // Once all cues have fired, a position before the last cue's start means playback wrapped:
    // with a last start of 4 s, going from 7.9 to 0.1 rewinds cues and clock. Cues fire again from
    // the next step.
    if (_lastFiredEventIndex == int(cues.size()) - 1 && p < cues.back().startTime + eventStartTimeBias) {
      _openEvents.clear();
      _lastFiredEventIndex = -1;
      _lastBeatTime = -_beatTime;
      _lastTickTime = -_tickTime;
      beatData.reset();
    }
  }
  // A backward move of the position is the loop signal, and it works without cues.
  if (reportAudioLoop && p < _lastAudioPosition) eventsCallback.invoke(nullptr, AudioEventTime::LOOP);
  if (reportBeats) {
    if (p >= beatTimeBias + _lastBeatTime + _beatTime) {
      bool measure = beatData.beat();
      beatsCallback.invoke(beatData, measure ? AudioBeatType::MEASURE : AudioBeatType::BEAT);
      // Advancing by the interval instead of setting p keeps late frames from adding drift. The
      // tick clock moves too, since the beat stands in for the tick due at the same time: with 4
      // ticks per beat, three ticks fall between beats.
      _lastBeatTime += _beatTime;
      _lastTickTime += _tickTime;
    } else if (beatData.ticksPerBeat >= 2 && p >= beatTimeBias + _lastTickTime + _tickTime) {
      beatData.tick();
      beatsCallback.invoke(beatData, AudioBeatType::TICK);
      _lastTickTime += _tickTime;
    }
  }
  // Must come after the loop test, which compares with the previous step's position.
  _lastAudioPosition = p;
}
