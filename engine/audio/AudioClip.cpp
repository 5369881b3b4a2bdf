#include "engine/audio/AudioClip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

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

std::atomic<bool> backgroundDecoding{true};

// One thread converts the samples of loaded clips in turn; started with the first.
class Converter {
public:
  ~Converter() {
    {
      std::lock_guard<std::mutex> g(_lock);
      _stopping = true;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();  // after the jobs left in the queue
  }

  // Throws std::system_error when no thread can be started.
  void add(std::function<void()> job) {
    std::lock_guard<std::mutex> g(_lock);
    if (!_thread.joinable()) _thread = std::thread([this] { work(); });
    _jobs.push_back(std::move(job));
    _wake.notify_one();
  }

private:
  using Job = std::function<void()>;

  void work() {
    std::unique_lock<std::mutex> g(_lock);
    for (;;) {
      _wake.wait(g, [this] { return _stopping || !_jobs.empty(); });
      if (_jobs.empty()) return;
      Job job = std::move(_jobs.front());
      _jobs.pop_front();
      g.unlock();
      job();
      g.lock();
    }
  }

  std::mutex _lock;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::thread _thread;
};

Converter& converter() {
  static Converter c;
  return c;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // In blocks: a copy through stream iterators costs milliseconds per megabyte. The file's
  // size first, so that a whole file is one read into its final buffer.
  std::vector<uint8_t> bytes;
  std::error_code ec;
  size_t block = size_t(1) << 16;
  if (auto size = std::filesystem::file_size(path, ec); !ec && size > 0) block = size_t(size) + 1;
  for (;;) {
    size_t have = bytes.size();
    bytes.resize(have + block);
    in.read(reinterpret_cast<char*>(bytes.data() + have), std::streamsize(block));
    bytes.resize(have + size_t(in.gcount()));
    if (!in) break;
    block = size_t(1) << 16;  // the file grew meanwhile
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Up to `most` first bytes of a file, and its size; none when it cannot be read.
std::optional<std::vector<uint8_t>> readHead(const std::string& path, size_t most, uint64_t& fileSize) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  std::vector<uint8_t> head;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok) {
    fileSize = uint64_t(st.st_size);
    head.resize(size_t(std::min<uint64_t>(most, fileSize)));
    size_t have = 0;
    while (have < head.size()) {
      ssize_t n = ::read(fd, head.data() + have, head.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      have += size_t(n);
    }
    head.resize(have);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return head;
}

// The header of a plain WAV file is in its first bytes unless other chunks come first.
constexpr size_t kWavHead = 4096;
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : _name(std::move(name)),
      _frequency(frequency),
      _channels(channels),
      _samples(int64_t(samples.size()) / channels),
      _data(std::move(samples)) {}

void AudioClip::waitForData() const {
  std::call_once(_converted, [this] {
    _convert();
    _convert = nullptr;  // with the file's bytes
  });
  _ready.store(true, std::memory_order_release);
}

void AudioClip::setBackgroundDecoding(bool on) { backgroundDecoding = on; }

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
    // A plain WAV file's header gives the clip's layout; the file itself is read and converted
    // later, on the conversion thread or at first use.
    std::optional<PlainWav> plain;
    if (backgroundDecoding && endsWith(rel, ".wav")) {
      uint64_t fileSize = 0;
      if (auto head = readHead(*full, kWavHead, fileSize)) plain = plainWavLayout(*head, fileSize);
    }
    if (plain) {
      auto clip = std::make_shared<AudioClip>(std::filesystem::path(rel).stem().string(), plain->frequency,
                                              plain->channels, std::vector<float>());
      clip->_path = std::string(path);
      clip->_samples = int64_t(plain->frames);
      clip->_ready = false;
      // The clip waits for this in its destructor, so the task may write into it.
      clip->_convert = [target = clip.get(), file = *full, rel, layout = *plain] {
        auto bytes = readFile(file);
        std::optional<PlainWav> now = bytes ? plainWavLayout(*bytes) : std::nullopt;
        if (now && now->frequency == layout.frequency && now->channels == layout.channels &&
            now->dataOffset == layout.dataOffset && now->frames == layout.frames) {
          target->_data = plainWavSamples(*bytes, layout);
          return;
        }
        // Changed or gone since its header was read: silent at the length already told.
        Log::warning(cat("AudioClip: ", rel, ": ", bytes ? "changed since it was loaded" : "cannot be read",
                         "; it plays silent"));
        target->_data.assign(layout.frames * size_t(layout.channels), 0.0f);
      };
      // Ahead of use on the conversion thread; a clip wanted sooner converts on the spot.
      try {
        converter().add([weak = std::weak_ptr<AudioClip>(clip)] {
          if (auto alive = weak.lock()) alive->waitForData();
        });
      } catch (const std::system_error&) {
        // No thread to be had: converted when first used.
      }
      std::lock_guard<std::mutex> g(c.lock);
      c.clips[*full] = clip;
      return clip;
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
