#pragma once
// Wall-clock times as ISO 8601 UTC text with milliseconds: "2024-05-01T12:30:05.250Z".
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class IsoTime {
public:
  static std::string format(std::chrono::system_clock::time_point time);
  // Reads the form format writes (the fraction may be left out); nullopt for anything else,
  // and for a time the clock cannot hold (before 1678 or after 2261 with nanosecond ticks).
  static std::optional<std::chrono::system_clock::time_point> parse(std::string_view text);
  // Whether seconds since 1970 fit the wall clock's time points.
  static bool inClockRange(int64_t unixSeconds);
};

}  // namespace engine
