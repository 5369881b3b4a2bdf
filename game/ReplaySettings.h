#pragma once
// The facts about a session that a recording keeps in its header lines, so that replaying it
// headless does the same run: "@seed N", "@level ID" (a run the program started; an empty id
// is the level the game loads), "@screen WxH" and, written at the end, "@frames N".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

struct ReplaySettings {
  static constexpr int maxScreenSide = 16384;  // largest width or height of "@screen"
  // Most pixels of "@screen", a 4K screen's: a frame drawn at that size takes a few hundred MB.
  static constexpr int64_t maxScreenPixels = 3840 * 2160;

  std::optional<uint64_t> seed;      // random numbers of the session
  std::optional<std::string> level;  // the program started a run of this level
  int screenWidth = 0;               // screen size in pixels the positions refer to (0: unknown)
  int screenHeight = 0;
  std::optional<int64_t> frames;     // length of the session

  // Reads the headers; nullopt with "NAME: problem" in `error` for a malformed value or a
  // header of another name (a misspelt one would leave its setting out unnoticed).
  static std::optional<ReplaySettings> fromHeaders(const std::vector<engine::ScriptHeader>& headers,
                                                   std::string& error);
  // The same for a parsed script, with "FILE:LINE: " before the problem; `file` names the script.
  static std::optional<ReplaySettings> fromScript(const engine::ScriptedInput& script, const std::string& file,
                                                  std::string& error);
  // The header lines known at the start (all but frames).
  std::vector<engine::ScriptHeader> startHeaders() const;
};
