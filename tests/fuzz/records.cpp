// Record files of the data folder: an analytics line, a crash report, the remote settings'
// stored copy. The first byte chooses the reader.
#include "FuzzInput.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalCrashReports.h"
#include "engine/services/LocalRemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  if (size == 0) return 0;
  std::string_view text = fuzz::text(data + 1, size - 1);
  std::string error;
  switch (data[0] % 3) {
    case 0:
      if (auto event = engine::LocalAnalytics::fromLine(text)) {
        if (!engine::LocalAnalytics::fromLine(engine::LocalAnalytics::toLine(*event))) __builtin_trap();
      }
      break;
    case 1: engine::LocalCrashReports::parse(text, std::chrono::system_clock::time_point()); break;
    default: engine::LocalRemoteSettings::parseSettings(text, error); break;
  }
  return 0;
}
