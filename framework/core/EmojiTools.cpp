/*
 * Walks UTF-8 text one code point at a time, either dropping characters or converting between them
 * and backslash escapes. Encoding splits a character above 0xFFFF into two surrogate escapes, and
 * decoding joins such a pair again. Each loop moves on by exactly the bytes it consumed, and input
 * it cannot interpret is copied through instead of dropped.
 */
#include "framework/core/EmojiTools.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "engine/platform/Unicode.h"

namespace {

void appendUnit(std::string& out, uint32_t unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(unit));
  out += buf;
}

// The four characters after "\u" at i: none unless they are letters or digits (the group's
// shape); otherwise their value, or none again when they are no hexadecimal number.
std::optional<uint32_t> groupAt(std::string_view s, size_t i, bool& shaped) {
  // Separates two kinds of failure for the decoder: not shaped means copy one character and go on,
  // while shaped without a value means keep the whole six-character group.
  shaped = false;
  // The length test comes first, so a group cut off by the end of the text is never read past it.
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
  uint32_t value = 0;
  bool hex = true;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const unsigned char c = uint8_t(s[k]);
    if (!std::isalnum(c)) return std::nullopt;
    hex = hex && std::isxdigit(c);
    if (hex) value = value * 16 + uint32_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  shaped = true;
  if (!hex) return std::nullopt;
  return value;
}

}  // namespace

std::string EmojiTools::removeEmojis(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t length = engine::Unicode::decodeCodePoint(text, i, cp);
    // A malformed byte is copied as it is.
    if (cp < 0x10000 || length == 1) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string EmojiTools::encodeNonAsciiCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    const size_t length = engine::Unicode::decodeCodePoint(text, i, c);
    // Length 1 with a value of 0x80 or more is a malformed byte, which is kept raw.
    if (c < 0x80 || length == 1) {
      out += text[i++];
      continue;
    }
    if (c < 0x10000) {
      appendUnit(out, c);
    } else {
      // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give d83d and the lower
      // ten bits 0x200 give de00.
      appendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
      appendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    i += length;
  }
  return out;
}

std::string EmojiTools::decodeEncodedNonAsciiCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool shaped = false;
    std::optional<uint32_t> unit = groupAt(text, i, shaped);
    if (!shaped) {
      out += text[i++];
      continue;
    }
    if (unit && *unit >= 0xD800 && *unit < 0xDC00) {
      bool lowShaped = false;
      std::optional<uint32_t> low = groupAt(text, i + 6, lowShaped);
      if (low && *low >= 0xDC00 && *low < 0xE000) {
        engine::Unicode::appendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        i += 12;
        continue;
      }
      unit.reset();
    } else if (unit && *unit >= 0xDC00 && *unit < 0xE000) {
      unit.reset();
    }
    if (unit) engine::Unicode::appendUtf8(out, *unit);
    else out.append(text.substr(i, 6));
    i += 6;
  }
  return out;
}
