#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Text.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<double> number(std::string_view w) {
  double v = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Parses one non-empty line into `e`; a description of the fault otherwise.
std::string parseLine(const std::vector<std::string_view>& w, ScriptedEvent& e) {
  auto t = number(w[0]);
  if (!t || *t < 0) return cat("time '", w[0], "' is not a number of seconds >= 0");
  e.time = *t;
  if (w.size() >= 2 && w[1] == "key") {
    if (w.size() != 4) return "expected 'TIME key NAME down|up'";
    auto k = keyFromName(w[2]);
    if (!k || *k == KeyCode::None) return cat("unknown key '", w[2], "'");
    e.key = *k;
    if (w[3] == "down") e.kind = ScriptedEvent::Kind::KeyDown;
    else if (w[3] == "up") e.kind = ScriptedEvent::Kind::KeyUp;
    else return cat("key action '", w[3], "' is not down or up");
    return {};
  }
  if (w.size() != 4) return "expected 'TIME X Y down|up|move' or 'TIME key NAME down|up'";
  auto x = number(w[1]);
  auto y = number(w[2]);
  if (!x) return cat("x '", w[1], "' is not a number");
  if (!y) return cat("y '", w[2], "' is not a number");
  e.position = Vector2(float(*x), float(*y));
  if (w[3] == "down") e.kind = ScriptedEvent::Kind::PointerDown;
  else if (w[3] == "up") e.kind = ScriptedEvent::Kind::PointerUp;
  else if (w[3] == "move") e.kind = ScriptedEvent::Kind::PointerMove;
  else return cat("pointer action '", w[3], "' is not down, up or move");
  return {};
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::fromText(std::string_view text, std::string_view name, std::string& error) {
  ScriptedInput script;
  error.clear();
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) continue;
    ScriptedEvent e;
    e.line = lineNo;
    std::string fault = parseLine(w, e);
    if (fault.empty() && !script._events.empty() && e.time < script._events.back().time)
      fault = cat("time ", e.time, " is before the previous event's ", script._events.back().time);
    if (!fault.empty()) {
      if (!error.empty()) error += '\n';
      error += cat(name, ":", lineNo, ": ", fault);
      continue;
    }
    script._events.push_back(e);
  }
  if (!error.empty()) return std::nullopt;
  return script;
}

std::optional<ScriptedInput> ScriptedInput::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = cat(path, ": cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return fromText(text.str(), path, error);
}

int ScriptedInput::feed(double elapsed) {
  // A little slack so that a frame landing on an event's time (within float sums) takes it.
  constexpr double slack = 1e-6;
  int n = 0;
  while (_next < _events.size() && _events[_next].time <= elapsed + slack) {
    const ScriptedEvent& e = _events[_next++];
    switch (e.kind) {
      case ScriptedEvent::Kind::PointerDown: Input::queuePointer(0, true, e.position); break;
      case ScriptedEvent::Kind::PointerUp: Input::queuePointer(0, false, e.position); break;
      case ScriptedEvent::Kind::PointerMove: Input::queuePointerMove(e.position); break;
      case ScriptedEvent::Kind::KeyDown: Input::queueKey(e.key, true); break;
      case ScriptedEvent::Kind::KeyUp: Input::queueKey(e.key, false); break;
    }
    ++n;
  }
  return n;
}

}  // namespace engine
