#pragma once
// Analytics kept on this machine: each event is appended as one JSON line
//   {"time": "2024-05-01T12:30:05.250Z", "name": "LevelStart", "params": {"level": "3"}}
// to analytics.jsonl in the data folder (written out per line), and the latest events stay in
// memory for tests and debug views.
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/JsonLinesLog.h"
#include "engine/services/AnalyticsService.h"

namespace engine {

struct AnalyticsEvent {
  std::chrono::system_clock::time_point time;  // wall clock when sent
  std::string name;                            // event name
  AnalyticsParams params;                      // text parameters in the order sent
};

class LocalAnalytics final : public AnalyticsService {
public:
  // Appends to the data folder file; keeps the last `keep` events in memory.
  explicit LocalAnalytics(std::string fileName = "analytics.jsonl", size_t keep = 200);
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  void sendEvent(std::string_view name, const AnalyticsParams& params = {}) override;
  void setEnabled(bool enabled) override { _enabled = enabled; }
  bool enabled() const override { return _enabled; }

  // The latest events, oldest first.
  std::vector<AnalyticsEvent> recent() const { return {_recent.begin(), _recent.end()}; }

  // One event line as written to the file.
  static std::string toLine(const AnalyticsEvent& event);
  // Reads a line back; nullopt for one that is not an event line.
  static std::optional<AnalyticsEvent> fromLine(std::string_view line);
  // Every readable event of a data folder file, oldest first; nullopt when the file is missing.
  // Unreadable lines (a torn last line after a crash) are skipped.
  static std::optional<std::vector<AnalyticsEvent>> readLog(std::string_view fileName = "analytics.jsonl");

private:

  size_t _keep;
  bool _enabled = true;
  JsonLinesLog _log;
  std::deque<AnalyticsEvent> _recent;
};

}  // namespace engine
