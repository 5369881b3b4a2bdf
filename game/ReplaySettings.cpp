/*
 * Turns a recording's header pairs into typed session settings and back. fromScript() first feeds
 * each header alone through fromHeaders() to find the line at fault, then parses the whole list
 * into one result. startHeaders() goes the other way, for the settings known when a recording
 * starts. Parsing stops at the first problem, so a caller gets complete settings or an error text,
 * not a half-filled struct.
 */
#include "game/ReplaySettings.h"

#include <charconv>
#include <string_view>

#include "engine/core/Text.h"

using engine::cat;

namespace {
template <class T>
bool number(std::string_view text, T& out) {
  // The end check refuses leftovers: "12a" yields 12 but stops at the 'a', so it fails. from_chars
  // also takes no leading space or plus sign.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

std::optional<ReplaySettings> ReplaySettings::fromHeaders(const std::vector<engine::ScriptHeader>& headers,
                                                          std::string& error) {
  ReplaySettings s;
  // A repeated name is no error: the later value replaces the earlier one.
  for (const auto& [name, value] : headers) {
    if (name == "seed") {
      uint64_t seed = 0;
      if (!number(value, seed)) {
        error = cat("seed: '", value, "' is not a whole number");
        return std::nullopt;
      }
      s.seed = seed;
    } else if (name == "level") {
      s.level = value;
    } else if (name == "screen") {
      // Splits at the first 'x', so "1x2x3" leaves "2x3" as the height, which number() refuses.
      size_t x = value.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !number(std::string_view(value).substr(0, x), w) ||
          !number(std::string_view(value).substr(x + 1), h) || w <= 0 || h <= 0) {
        error = cat("screen: '", value, "' is not WIDTHxHEIGHT in pixels");
        return std::nullopt;
      }
      // The headless frame is drawn at this size: a huge one would not fit in memory.
      if (w > maxScreenSide || h > maxScreenSide) {
        error = cat("screen: '", value, "' is larger than ", maxScreenSide, " pixels on a side");
        return std::nullopt;
      }
      // Two sides can each pass and still be too much together: 16384x16384 is 268435456 pixels
      // against a limit of 8294400.
      if (int64_t(w) * h > maxScreenPixels) {
        error = cat("screen: '", value, "' has more than ", maxScreenPixels, " pixels (3840x2160)");
        return std::nullopt;
      }
      s.screenWidth = w;
      s.screenHeight = h;
    } else if (name == "frames") {
      int64_t frames = 0;
      if (!number(value, frames) || frames < 0) {
        error = cat("frames: '", value, "' is not a whole number of 0 or more");
        return std::nullopt;
      }
      s.frames = frames;
    } else {
      error = cat("unknown header '@", name, "'; the headers are @seed, @level, @screen and @frames");
      return std::nullopt;
    }
  }
  return s;
}

std::optional<ReplaySettings> ReplaySettings::fromScript(const engine::ScriptedInput& script, const std::string& file,
                                                         std::string& error) {
  const auto& headers = script.headers();
  // One header at a time works because no check depends on another header; the index then gives
  // the line.
  for (size_t i = 0; i < headers.size(); ++i)
    if (!fromHeaders({headers[i]}, error)) {
      error = cat(file, ":", script.headerLine(i), ": ", error);
      return std::nullopt;
    }
  return fromHeaders(headers, error);
}

std::vector<engine::ScriptHeader> ReplaySettings::startHeaders() const {
  std::vector<engine::ScriptHeader> out;
  // Tests presence, not value: seed 0 and an empty level id are written too.
  if (seed) out.emplace_back("seed", std::to_string(*seed));
  if (level) out.emplace_back("level", *level);
  if (screenWidth > 0 && screenHeight > 0) out.emplace_back("screen", cat(screenWidth, "x", screenHeight));
  return out;
}
