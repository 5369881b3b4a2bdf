#pragma once
// The device facts the build-variant switches, the notification permission and the detail
// setting ask for: the Android SDK level and whether the device counts as fast.
#include <optional>
#include <string_view>

class AndroidTools {
public:
  // The SDK level: read from an Android system description ("Android OS 10 / API-29 ..."),
  // else from the platform's own answer; 0 when neither gives one. A description of another
  // system (a desktop's kernel release also holds a "-") is not read.
  static int getSDKLevel();
  // At least that many processors and megabytes of memory.
  static bool isFastDevice(int minCores, int minMemoryMB);

  // The three characters after the description's first "-" as a whole number (blanks around
  // it allowed); none when they are no number.
  static std::optional<int> levelInDescription(std::string_view description);
};
