// Replay and scripted input files with their headers, as --replay reads them: the script
// parses or is refused with a reason, its settings too, and a parsed script writes back to a
// text that parses again.
#include "FuzzInput.h"
#include "engine/input/ScriptedInput.h"
#include "game/ReplaySettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  std::string error;
  auto script = engine::ScriptedInput::fromText(fuzz::text(data, size), "fuzz.input", error);
  if (!script) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  auto settings = ReplaySettings::fromScript(*script, "fuzz.input", error);
  if (settings && (settings->screenWidth > ReplaySettings::maxScreenSide ||
                   settings->screenHeight > ReplaySettings::maxScreenSide ||
                   int64_t(settings->screenWidth) * settings->screenHeight > ReplaySettings::maxScreenPixels))
    __builtin_trap();
  std::string text = engine::ScriptedInput::toText(script->headers(), script->events());
  if (!engine::ScriptedInput::fromText(text, "again.input", error)) __builtin_trap();
  return 0;
}
