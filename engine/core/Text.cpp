/*
 * Turns numbers into text with std::to_chars, appending to the caller's string, and matches
 * prefixes without regard to ASCII case.
 */
#include "engine/core/Text.h"

#include <charconv>

namespace engine::detail {

namespace {
template <class T>
void appendChars(std::string& out, T v) {
  // The shortest form of each number type passed in fits in 64 chars, so res.ec is not looked at.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}
}  // namespace

void appendView(std::string& out, std::string_view v) { out += v; }
void appendNumber(std::string& out, long long v) { appendChars(out, v); }
void appendNumber(std::string& out, unsigned long long v) { appendChars(out, v); }
void appendNumber(std::string& out, float v) { appendChars(out, v); }
void appendNumber(std::string& out, double v) { appendChars(out, v); }
void appendNumber(std::string& out, long double v) { appendChars(out, v); }

}  // namespace engine::detail

namespace engine {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only text is lowered, so a capital in prefix never matches: 'A' in text becomes 'a', which
    // differs from 'A'.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace engine
