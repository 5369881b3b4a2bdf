/*
 * Parses input scripts into a time-ordered event list, writes events and headers back as script
 * lines, and replays the list into Input's queue. fromText splits the text into lines and words,
 * takes '@' lines as headers and hands the others to parseLine; one bad line makes the whole
 * script fail. feed walks the list with a cursor that only moves forward, so it depends on the
 * time order that fromText enforces. The format and parse halves must change together, since
 * recordings are read back through the same grammar.
 */
#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Text.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Splits at spaces, tabs and carriage returns, with runs of them counting as one gap. The views
// point into `line`, which must outlive them; fromText also uses their addresses to find where a
// header's value begins.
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

// Accepts a word only when all of it is a finite number: "1.5" passes, "1.5x" fails because
// characters remain, and "inf" or "nan", which from_chars can read, are turned away by the last
// test.
std::optional<double> number(std::string_view w) {
  double v = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Text is one word in a line: bytes that would end or split it are written as %XX.
std::string encodeText(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped as
    // control bytes; they pass through as they are.
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f || c == '%' || c == '#') {
      // Room for '%', two hex digits and the terminator: a space becomes "%20".
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// Undoes encodeText: "a%20b" gives "a b". Hex digits may be in either case, and an escape cut
// short or with a wrong digit fails the whole word.
std::optional<std::string> decodeText(std::string_view word) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // Both digits must lie inside the word. In "a%41" the '%' is at 1 and the last digit at 3,
    // below the size of 4; "a%4" has size 3 and fails.
    if (i + 2 >= word.size()) return std::nullopt;
    int hi = hexDigit(word[i + 1]), lo = hexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    // Skips the two digits; the loop's own increment steps over the '%'.
    i += 2;
  }
  return out;
}

// Parses one non-empty line into `e`; a description of the fault otherwise.
std::string parseLine(const std::vector<std::string_view>& w, ScriptedEvent& e) {
  // The caller passes at least one word, so w[0] exists.
  auto t = number(w[0]);
  if (!t || *t < 0) return cat("time '", w[0], "' is not a number of seconds >= 0");
  // The virtual clock's wall time counts nanoseconds from its start, which holds a few hundred
  // years; later events would overflow it (and not print back in the script's form).
  constexpr int64_t maxSeconds = 1'000'000'000;
  if (*t > double(maxSeconds)) return cat("time '", w[0], "' is later than the clock holds (", maxSeconds, " s)");
  e.time = *t;
  // The keyword forms are tried before the pointer form: a key line also has four words, and its
  // "key" would otherwise be reported as a bad x.
  if (w.size() >= 2 && w[1] == "text") {
    if (w.size() != 3) return "expected 'TIME text UTF8'";
    auto text = decodeText(w[2]);
    if (!text) return cat("text '", w[2], "' has a bad %XX escape");
    e.kind = ScriptedEvent::Kind::Text;
    e.text = std::move(*text);
    return {};
  }
  if (w.size() >= 2 && w[1] == "focus") {
    if (w.size() != 3) return "expected 'TIME focus lost|gained'";
    if (w[2] == "lost") e.kind = ScriptedEvent::Kind::FocusLost;
    else if (w[2] == "gained") e.kind = ScriptedEvent::Kind::FocusGained;
    else return cat("focus change '", w[2], "' is not lost or gained");
    return {};
  }
  if (w.size() >= 2 && w[1] == "key") {
    if (w.size() != 4) return "expected 'TIME key NAME down|up'";
    auto k = keyFromName(w[2]);
    // keyFromName knows "None" as a name, but it stands for no key and cannot be pressed.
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
  // Pixels of a screen: far beyond any, a position would not even fit the float it is kept in.
  constexpr double maxPixels = 1e6;
  if (std::fabs(*x) > maxPixels) return cat("x '", w[1], "' is off any screen");
  if (std::fabs(*y) > maxPixels) return cat("y '", w[2], "' is off any screen");
  e.position = Vector2(float(*x), float(*y));
  if (w[3] == "down") e.kind = ScriptedEvent::Kind::PointerDown;
  else if (w[3] == "up") e.kind = ScriptedEvent::Kind::PointerUp;
  else if (w[3] == "move") e.kind = ScriptedEvent::Kind::PointerMove;
  else return cat("pointer action '", w[3], "' is not down, up or move");
  return {};
}

}  // namespace

// Goes on after a bad line and gathers one message for each, so an author sees all the faults in
// one run. The script is returned only when there were none.
std::optional<ScriptedInput> ScriptedInput::fromText(std::string_view text, std::string_view name, std::string& error) {
  ScriptedInput script;
  error.clear();
  int lineNo = 0;
  // Files saved by editors elsewhere: a UTF-8 byte-order mark first, CRLF line ends.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  size_t pos = 0;
  // The bound includes the size so that a last line without a newline is still read. For "a\nb"
  // pos goes 0, 2, 4, and 4 is past the size of 3, which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    pos = end + 1;
    ++lineNo;
    // Comments are cut before the words are split, so a '#' ends a header's value too; typed text
    // carries it as %23.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) continue;
    if (w[0].front() == '@') {
      std::string_view headerName = w[0].substr(1);
      if (headerName.empty()) {
        if (!error.empty()) error += '\n';
        error += cat(name, ":", lineNo, ": a header needs a name after '@'");
        continue;
      }
      // The value is the rest of the line, spaces inside kept.
      std::string_view rest = line.substr(size_t(w[0].data() - line.data()) + w[0].size());
      size_t b = rest.find_first_not_of(" \t\r"), e = rest.find_last_not_of(" \t\r");
      std::string value = b == std::string_view::npos ? std::string() : std::string(rest.substr(b, e - b + 1));
      script._headers.emplace_back(std::string(headerName), std::move(value));
      // Kept in step with _headers, one line number for each header, so that headerLine can use
      // the same index.
      script._headerLines.push_back(lineNo);
      continue;
    }
    ScriptedEvent e;
    e.line = lineNo;
    std::string fault = parseLine(w, e);
    // Equal times are allowed and keep their file order. The comparison is with the last accepted
    // event, so a rejected line does not affect the ones after it.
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
  // Binary keeps the bytes as stored; fromText deals with the line ends itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = cat(path, ": cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return fromText(text.str(), path, error);
}

bool ScriptedEvent::sameAs(const ScriptedEvent& o) const {
  if (kind != o.kind || std::fabs(time - o.time) > 1e-6) return false;
  // Only the field that the kind uses is compared; leftovers in the others do not matter.
  // Positions must match exactly, as their text form restores the same float.
  switch (kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove: return position == o.position;
    case Kind::KeyDown:
    case Kind::KeyUp: return key == o.key;
    case Kind::Text: return text == o.text;
    case Kind::FocusLost:
    case Kind::FocusGained: return true;
  }
  return false;
}

std::string ScriptedInput::formatEvent(const ScriptedEvent& e) {
  // Microseconds keep every frame time apart and within feed's slack; %.9g gives back the
  // very float of a position.
  char buf[96];
  auto pointer = [&](const char* action) {
    std::snprintf(buf, sizeof buf, "%.6f %.9g %.9g %s", e.time, double(e.position.x), double(e.position.y), action);
    return std::string(buf);
  };
  std::snprintf(buf, sizeof buf, "%.6f", e.time);
  // Copied out because the pointer lambda writes into the same buffer.
  std::string time = buf;
  switch (e.kind) {
    case ScriptedEvent::Kind::PointerDown: return pointer("down");
    case ScriptedEvent::Kind::PointerUp: return pointer("up");
    case ScriptedEvent::Kind::PointerMove: return pointer("move");
    case ScriptedEvent::Kind::KeyDown: return cat(time, " key ", keyName(e.key), " down");
    case ScriptedEvent::Kind::KeyUp: return cat(time, " key ", keyName(e.key), " up");
    case ScriptedEvent::Kind::Text: return cat(time, " text ", encodeText(e.text));
    case ScriptedEvent::Kind::FocusLost: return cat(time, " focus lost");
    case ScriptedEvent::Kind::FocusGained: return cat(time, " focus gained");
  }
  return time;
}

std::string ScriptedInput::formatHeader(const ScriptHeader& h) { return cat("@", h.first, " ", h.second); }

std::string ScriptedInput::toText(const std::vector<ScriptHeader>& headers, const std::vector<ScriptedEvent>& events) {
  std::string out;
  for (const ScriptHeader& h : headers) out += formatHeader(h) + "\n";
  for (const ScriptedEvent& e : events) out += formatEvent(e) + "\n";
  return out;
}

std::optional<std::string> ScriptedInput::header(std::string_view name) const {
  // Searches from the back so that a later header overrides an earlier one of the same name, as
  // when a recording's trailer repeats a name from its start.
  for (auto it = _headers.rbegin(); it != _headers.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

// Takes events from the cursor on while they are due, so a long frame catches up on several at
// once. With events at 0.1, 0.1 and 0.5, feed(0.2) queues two and returns 2; the third waits for a
// later call. The loop stops at the first event not yet due, which is right only because times
// never decrease.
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
      case ScriptedEvent::Kind::Text: Input::queueText(e.text); break;
      case ScriptedEvent::Kind::FocusLost: Input::queueFocus(false); break;
      case ScriptedEvent::Kind::FocusGained: Input::queueFocus(true); break;
    }
    ++n;
  }
  return n;
}

}  // namespace engine
