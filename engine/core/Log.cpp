/*
 * Sends lines to stderr, a file and the registered sinks, all configured in one LogState shared by
 * the process. The per-level calls go through write, which filters by level and prints under the
 * mutex, then calls copies of the sinks once the mutex is released. LogCapture is itself such a
 * sink: its constructor registers it and its destructor removes it, so it collects lines only in
 * between.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;  // the ad SDK's threads may log too
  FILE* file = nullptr;
  bool toStderr = true;
  LogLevel minimum = LogLevel::Info;
  int nextSink = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& state() {
  // Built on first use, so code that logs during static initialisation finds it ready.
  static LogState s;
  return s;
}

std::string timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Milliseconds within the current second: a count of 1234567 since the epoch gives 567.
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}
}  // namespace

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::info(std::string_view message) { write(LogLevel::Info, message); }
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
  LogState& s = state();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    // A string_view need not end in a null character, so the precision bounds what is printed.
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(message.size()), message.data());
    if (s.file) {
      std::fprintf(s.file, "%s [%s] %.*s\n", timestamp().c_str(), levelName(level), int(message.size()),
                   message.data());
      // Pushes the line out of stdio's buffer at once, so it is not lost if the program crashes
      // next.
      std::fflush(s.file);
    }
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that they may log or remove themselves.
  for (auto& sink : sinks) sink(level, message);
}

// The old file is closed before the new one is opened; if opening fails, the result is false and
// lines go to no file until a later call succeeds.
bool Log::setFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::setStderr(bool on) {
  std::lock_guard lock(state().mutex);
  state().toStderr = on;
}

void Log::setMinimumLevel(LogLevel level) {
  std::lock_guard lock(state().mutex);
  state().minimum = level;
}

int Log::addSink(Sink sink) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not handed out again, so a stale id cannot remove a later sink.
  int id = s.nextSink++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture()
    : _sink(Log::addSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); })) {}

LogCapture::~LogCapture() { Log::removeSink(_sink); }

bool LogCapture::contains(std::string_view text) const {
  for (auto& l : _lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  for (auto& l : _lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::count(LogLevel level) const {
  int n = 0;
  for (auto& l : _lines) n += l.level == level;
  return n;
}

}  // namespace engine
