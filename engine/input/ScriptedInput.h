#pragma once
// Timed input from a text file, for headless runs and tests. One event per line:
//   TIME X Y down|up|move        pointer (button 0) at X Y pixels, origin bottom-left
//   TIME key NAME down|up        a key by name ("Space", "Escape", "A", "F1", ...)
// TIME is seconds of unscaled time since the script started playing; times never go back.
// '#' starts a comment; blank lines are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

struct ScriptedEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
  double time = 0;                  // seconds since the script started
  Kind kind = Kind::PointerMove;    // what happens
  Vector2 position;                 // pointer events: where
  KeyCode key = KeyCode::None;      // key events: which key
  int line = 0;                     // line in the script, for messages
};

class ScriptedInput {
public:
  // Parses a script; nullopt with "NAME:LINE: problem" lines in `error` when a line is bad.
  static std::optional<ScriptedInput> fromText(std::string_view text, std::string_view name, std::string& error);
  // Reads and parses a script file (a plain file path).
  static std::optional<ScriptedInput> load(const std::string& path, std::string& error);

  const std::vector<ScriptedEvent>& events() const { return _events; }
  // Queues (into Input) every event due by `elapsed` seconds of script time; returns how many.
  int feed(double elapsed);
  // Whether every event was fed.
  bool finished() const { return _next >= _events.size(); }
  // Starts over from the first event.
  void restart() { _next = 0; }

private:
  std::vector<ScriptedEvent> _events;
  size_t _next = 0;
};

}  // namespace engine
