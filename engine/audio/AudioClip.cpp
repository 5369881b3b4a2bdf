#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/audio/AudioDecoding.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {
// Loaded clips by full path, shared while someone holds them.
struct ClipCache {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<AudioClip>> clips;
};
ClipCache& cache() {
  static ClipCache c;
  return c;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // In blocks: a copy through stream iterators costs milliseconds per megabyte.
  std::vector<uint8_t> bytes;
  std::error_code ec;
  if (auto size = std::filesystem::file_size(path, ec); !ec) bytes.reserve(size_t(size));
  constexpr size_t kBlock = size_t(1) << 16;
  for (;;) {
    size_t have = bytes.size();
    bytes.resize(have + kBlock);
    in.read(reinterpret_cast<char*>(bytes.data() + have), std::streamsize(kBlock));
    bytes.resize(have + size_t(in.gcount()));
    if (!in) break;
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : _name(std::move(name)),
      _frequency(frequency),
      _channels(channels),
      _samples(int64_t(samples.size()) / channels),
      _data(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int frequency, int channels, std::vector<float> samples) {
  if (frequency < 1 || channels < 1 || samples.size() % size_t(channels) != 0) {
    Log::warning(cat("AudioClip: ", name, ": bad layout (", frequency, " Hz, ", channels, " channels, ", samples.size(),
                     " samples)"));
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view path, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::vector<std::string> candidates;
  if (endsWith(path, ".wav") || endsWith(path, ".ogg")) {
    candidates.emplace_back(path);
  } else {
    candidates.push_back(cat(path, ".wav"));
    candidates.push_back(cat(path, ".ogg"));
  }
  for (const std::string& rel : candidates) {
    auto full = SceneBuilder::resolve(rel);
    if (!full) return fail(cat(path, ": not a file name inside the content folder"));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*full, ec)) continue;

    ClipCache& c = cache();
    {
      std::lock_guard<std::mutex> g(c.lock);
      if (auto it = c.clips.find(*full); it != c.clips.end())
        if (auto clip = it->second.lock()) return clip;
    }
    auto bytes = readFile(*full);
    std::string why;
    std::optional<DecodedAudio> decoded;
    if (!bytes) why = "cannot be read";
    else if (endsWith(rel, ".wav")) decoded = decodeWav(*bytes, why);
    else decoded = decodeOgg(*bytes, why);
    if (!decoded) {
      Log::warning(cat("AudioClip: ", rel, ": ", why));
      return fail(cat(rel, ": ", why));
    }
    std::string name = std::filesystem::path(rel).stem().string();
    auto clip = std::make_shared<AudioClip>(std::move(name), decoded->frequency, decoded->channels, std::move(decoded->samples));
    clip->_path = std::string(path);
    std::lock_guard<std::mutex> g(c.lock);
    c.clips[*full] = clip;
    return clip;
  }
  return fail(cat(path, ": no such sound in the content folder"));
}

JSONNode FieldCodec<std::shared_ptr<AudioClip>>::write(const std::shared_ptr<AudioClip>& v) {
  if (!v || v->path().empty()) return JSONNode::null();
  return JSONNode(v->path());
}

bool FieldCodec<std::shared_ptr<AudioClip>>::read(const JSONNode& j, std::shared_ptr<AudioClip>& v, LoadContext*,
                                                  std::string& err) {
  if (j.isNull()) {
    v.reset();
    return true;
  }
  if (!j.isString()) return detail::wrongKind("a sound path", j, err);
  auto clip = AudioClip::load(j.stringValue(), &err);
  if (!clip) return false;
  v = std::move(clip);
  return true;
}

}  // namespace engine
