#pragma once
// Crash reports as files in the data folder's crashes/ folder, one per crash:
//   time: 2024-05-01T12:30:05.250Z
//   <text>
// installSignalHandler arms a handler for fatal signals that writes such a file with raw
// write(2) calls to a file opened beforehand (nothing else is safe inside a signal handler),
// then re-raises the signal with its default action so the process still dies of it.
#include <string>

#include "engine/services/CrashReports.h"

namespace engine {

class LocalCrashReports final : public CrashReports {
public:
  // Files are read from and written to this data folder folder.
  explicit LocalCrashReports(std::string folder = "crashes");

  std::vector<CrashReport> reports() const override;
  bool record(std::string_view text) override;
  bool clear() override;

  // Handles SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL from now on, writing into "crashes/"
  // of the current data folder; removes the empty files that earlier runs armed and never used.
  // True when armed (again: a second call re-arms in the current folder).
  static bool installSignalHandler();
  // Puts the earlier handlers back and removes the unused armed file.
  static void uninstallSignalHandler();

  // A report file's content read back; the file's own time stands in when the header is missing.
  static CrashReport parse(std::string_view content, std::chrono::system_clock::time_point fallbackTime);

private:
  std::string _folder;
};

}  // namespace engine
