#pragma once
// Attribution kept on this machine: every call is appended as one JSON line
//   {"time": "2024-05-01T12:30:05.250Z", "kind": "event", "type": "VIEW", "name": "Gameplay_1"}
// to attribution.jsonl in the data folder, and the latest records stay in memory for tests.
// Kinds: "appId" (name = the id), "logLevel" (name = "NONE"/"DEBUG"), "consentManagement"
// (name = "ON"/"OFF"), "start", "sleep", "wake", "event" (type and name), "custom" (name).
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/services/JsonLinesLog.h"
#include "engine/services/AttributionService.h"

namespace engine {

struct AttributionRecord {
  std::chrono::system_clock::time_point time;  // wall clock of the call
  std::string kind;                            // what was called (see the file comment)
  std::string type;                            // standard event type name; empty otherwise
  std::string name;                            // event name or configured value
};

class LocalAttribution final : public AttributionService {
public:
  explicit LocalAttribution(std::string fileName = "attribution.jsonl", size_t keep = 200);
  ~LocalAttribution() override;
  LocalAttribution(const LocalAttribution&) = delete;
  LocalAttribution& operator=(const LocalAttribution&) = delete;

  void setAppId(std::string_view appId) override;
  void setLogLevel(AttributionLogLevel level) override;
  void setConsentManagement(bool on) override;
  bool start() override;
  bool started() const override { return _started; }
  void setSleeping(bool sleeping) override;
  bool sleeping() const override { return _sleeping; }
  void sendStandardEvent(AttributionEventType type, std::string_view name) override;
  void sendCustomEvent(std::string_view name) override;

  const std::string& appId() const { return _appId; }
  AttributionLogLevel logLevel() const { return _logLevel; }
  bool consentManagement() const { return _consentManagement; }
  // The latest records, oldest first.
  std::vector<AttributionRecord> recent() const { return {_recent.begin(), _recent.end()}; }

private:
  void record(std::string kind, std::string_view type, std::string_view name);

  size_t _keep;
  std::string _appId;
  AttributionLogLevel _logLevel = AttributionLogLevel::None;
  bool _consentManagement = true;
  bool _started = false;
  bool _sleeping = false;
  JsonLinesLog _log;
  std::deque<AttributionRecord> _recent;
};

}  // namespace engine
