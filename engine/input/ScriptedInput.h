#pragma once
// Timed input from a text file, for headless runs, replays and tests. One event per line:
//   TIME X Y down|up|move        pointer (button 0) at X Y pixels, origin bottom-left
//   TIME key NAME down|up        a key by name ("Space", "Escape", "A", "F1", ...)
//   TIME text UTF8               typed text, with '%', spaces, '#' and control bytes as %XX
//   TIME focus lost|gained       the app goes to the background (window unfocused or
//                                minimised) or comes back: the engine's pause notice
// TIME is seconds of unscaled time since the script started playing; times never go back.
// Lines "@NAME VALUE" are headers: settings of the run that made the file (a recording notes
// its seed, level and screen size there); the input itself ignores them.
// '#' starts a comment; blank lines are ignored. A UTF-8 byte-order mark at the start and
// CRLF line ends are accepted.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

struct ScriptedEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, FocusLost, FocusGained };
  double time = 0;                  // seconds since the script started
  Kind kind = Kind::PointerMove;    // what happens
  Vector2 position;                 // pointer events: where
  KeyCode key = KeyCode::None;      // key events: which key
  std::string text;                 // text events: the UTF-8 typed
  int line = 0;                     // line in the script, for messages

  // Same time (to the microsecond the file keeps), kind and payload; `line` is not compared.
  bool sameAs(const ScriptedEvent& other) const;
};

// One "@NAME VALUE" line.
using ScriptHeader = std::pair<std::string, std::string>;

class ScriptedInput {
public:
  // Parses a script; nullopt with "NAME:LINE: problem" lines in `error` when a line is bad.
  static std::optional<ScriptedInput> fromText(std::string_view text, std::string_view name, std::string& error);
  // Reads and parses a script file (a plain file path).
  static std::optional<ScriptedInput> load(const std::string& path, std::string& error);

  // The line of one event, without the newline; fromText reads it back as the same event.
  static std::string formatEvent(const ScriptedEvent& e);
  // The line of one header ("@NAME VALUE"); names are single words.
  static std::string formatHeader(const ScriptHeader& h);
  // Text of a whole script: headers first, then the events.
  static std::string toText(const std::vector<ScriptHeader>& headers, const std::vector<ScriptedEvent>& events);

  const std::vector<ScriptedEvent>& events() const { return _events; }
  const std::vector<ScriptHeader>& headers() const { return _headers; }
  // The line of headers()[index] in the script, for messages (0 when not parsed from text).
  int headerLine(size_t index) const { return index < _headerLines.size() ? _headerLines[index] : 0; }
  // The value of the last header of that name, or nullopt.
  std::optional<std::string> header(std::string_view name) const;
  // Queues (into Input) every event due by `elapsed` seconds of script time; returns how many.
  int feed(double elapsed);
  // Whether every event was fed.
  bool finished() const { return _next >= _events.size(); }
  // Starts over from the first event.
  void restart() { _next = 0; }

private:
  std::vector<ScriptedEvent> _events;
  std::vector<ScriptHeader> _headers;
  std::vector<int> _headerLines;
  size_t _next = 0;
};

}  // namespace engine
