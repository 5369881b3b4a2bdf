/*
 * Answers device questions from the installed system information: getSDKLevel tries the number
 * that levelInDescription finds in an Android description, then falls back on the platform's own
 * figure, while isFastDevice compares processor count and memory. Nothing is cached, so each call
 * reads the system information again.
 */
#include "services/AndroidTools.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"

using namespace engine;

// Cuts three characters, trims blanks and requires the rest to parse whole: "API-29 (x" gives "29
// " and so 29, while "API-9 (x" gives "9 (" and so none, because parsing stops before the end.
std::optional<int> AndroidTools::levelInDescription(std::string_view description) {
  size_t dash = description.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view digits = description.substr(dash + 1, 3);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  int level = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return level;
}

int AndroidTools::getSDKLevel() {
  SystemInfo* system = Services::systemInfo();
  if (!system) {
    Log::warning("Could not detect Android SDK level from class: no system information");
    return 0;
  }
  std::string description = system->operatingSystem();
  if (description.starts_with("Android")) {
    if (std::optional<int> level = levelInDescription(description)) {
      Log::info(cat("Android version from Systeminfo = ", *level));
      // A parsed 0 counts as no answer and falls through to the platform's level.
      if (*level != 0) return *level;
    } else {
      Log::info(cat("Get Android level from SystemInfo failed: no number after the first \"-\" of \"", description, "\""));
    }
  }
  int level = system->androidSdkLevel();
  if (level <= 0) Log::warning("Could not detect Android SDK level from class: the platform gives none");
  return level > 0 ? level : 0;
}

// Both limits are inclusive; without system information the answer is false.
bool AndroidTools::isFastDevice(int minCores, int minMemoryMB) {
  SystemInfo* system = Services::systemInfo();
  return system && system->processorCount() >= minCores && system->systemMemoryMB() >= minMemoryMB;
}
