#pragma once
// Log lines with a level. Informational lines are switched by the caller's own debug flag;
// errors are always written. Lines go to stderr, to the log file when one is set, and to
// any sinks added (tests capture lines that way).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void info(std::string_view message);
  static void warning(std::string_view message);
  static void error(std::string_view message);
  static void write(LogLevel level, std::string_view message);

  // Appends every line, with a timestamp, to this file; an empty path closes it.
  static bool setFile(const std::string& path);
  // Whether lines are copied to stderr (on by default).
  static void setStderr(bool on);
  // Lowest level that is written anywhere (Info by default).
  static void setMinimumLevel(LogLevel level);

  // Adds a sink that receives every written line; returns an id for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int id);

  static const char* levelName(LogLevel level);
};

// Collects log lines while alive; for tests.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return _lines; }
  // Whether some line contains the text (at the level, when given).
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  int count(LogLevel level) const;
  void clear() { _lines.clear(); }

private:
  int _sink;
  std::vector<Line> _lines;
};

}  // namespace engine
