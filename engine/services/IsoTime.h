#pragma once
// Wall-clock times as ISO 8601 UTC text with milliseconds: "2024-05-01T12:30:05.250Z".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class IsoTime {
public:
  static std::string format(std::chrono::system_clock::time_point time);
  // Reads the form format writes (the fraction may be left out); nullopt for anything else.
  static std::optional<std::chrono::system_clock::time_point> parse(std::string_view text);
};

}  // namespace engine
