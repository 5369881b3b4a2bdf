#pragma once
// The crash reports the platform kept from earlier runs of the app.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CrashReport {
  std::chrono::system_clock::time_point time;  // when the crash happened
  std::string text;                            // what was recorded about it
};

class CrashReports {
public:
  virtual ~CrashReports() = default;

  // Every kept report, oldest first.
  virtual std::vector<CrashReport> reports() const = 0;
  // Keeps a report with the current time; false (logged) when it cannot be stored.
  virtual bool record(std::string_view text) = 0;
  // Deletes every report; true when none is left.
  virtual bool clear() = 0;
};

}  // namespace engine
