#pragma once
// A sound held in memory as float samples at its own rate and channel count; voices
// resample it as they play. Clips are shared and never change once made, so the mixing
// thread can read them without locks.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/FieldCodec.h"

namespace engine {

class AudioClip {
public:
  // Loads a clip from the content folder: "audio/jump" tries audio/jump.wav, then
  // audio/jump.ogg; a name with either extension is read as given. Loaded clips are shared
  // while alive. Null when the file is missing (quietly) or bad (with a warning); `error`,
  // when given, says why. The samples of a plain 16-bit WAV file are converted off the
  // calling thread: a scene with music loads without waiting for them, and data() waits.
  static std::shared_ptr<AudioClip> load(std::string_view path, std::string* error = nullptr);
  // Whether load leaves the conversion to another thread (on by default); off, every clip is
  // decoded within load as it always was.
  static void setBackgroundDecoding(bool on);
  // A clip from interleaved samples (frames × channels); null for a rate or channel count
  // below 1 or a sample count that is not whole frames.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int frequency, int channels, std::vector<float> samples);

  // The file's base name without folder and extension, or the name given.
  const std::string& name() const { return _name; }
  // The content path it was loaded from; empty for generated clips.
  const std::string& path() const { return _path; }
  // Sample rate in Hz.
  int frequency() const { return _frequency; }
  int channels() const { return _channels; }
  // Length in sample frames (one sample per channel each).
  int64_t samples() const { return _samples; }
  // Length in seconds.
  float length() const { return float(double(_samples) / _frequency); }
  // The interleaved samples, -1..1. Not yet converted, they are converted here (or waited for,
  // when the conversion thread has them in hand).
  const std::vector<float>& data() const {
    if (!_ready.load(std::memory_order_acquire)) waitForData();
    return _data;
  }

  // Use load or fromSamples; public for make_shared.
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

private:
  void waitForData() const;

  std::string _name;
  std::string _path;
  int _frequency;
  int _channels;
  int64_t _samples;
  // Filled once by _convert (whichever thread comes first), then never changed.
  mutable std::vector<float> _data;
  mutable std::function<void()> _convert;
  mutable std::once_flag _converted;
  mutable std::atomic<bool> _ready{true};
};

// Clip fields in scene files: a content path ("audio/jump") or null. A path that does not
// load is an error of the file.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static constexpr FieldKind kind = FieldKind::Other;
  static JSONNode write(const std::shared_ptr<AudioClip>& v);
  static bool read(const JSONNode& j, std::shared_ptr<AudioClip>& v, LoadContext*, std::string& err);
  static void remap(std::shared_ptr<AudioClip>&, const RemapTable&) {}
};

}  // namespace engine
