#include "framework/core/EmojiTools.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// The code point starting at i and its length in bytes; none for a byte that starts no valid
// sequence (such bytes are copied as they are).
std::optional<std::pair<uint32_t, size_t>> nextCodePoint(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t lead = b(i);
  if (lead < 0x80) return std::pair<uint32_t, size_t>{lead, 1};
  size_t len = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) return std::nullopt;
  uint32_t cp = lead & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return std::nullopt;
  return std::pair<uint32_t, size_t>{cp, len};
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

void appendUnit(std::string& out, uint32_t unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(unit));
  out += buf;
}

// The four characters after "\u" at i: none unless they are letters or digits (the group's
// shape); otherwise their value, or none again when they are no hexadecimal number.
std::optional<uint32_t> groupAt(std::string_view s, size_t i, bool& shaped) {
  shaped = false;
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
    auto cp = nextCodePoint(text, i);
    if (!cp) {
      out += text[i++];
      continue;
    }
    if (cp->first < 0x10000) out.append(text.substr(i, cp->second));
    i += cp->second;
  }
  return out;
}

std::string EmojiTools::encodeNonAsciiCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto cp = nextCodePoint(text, i);
    if (!cp || cp->first < 0x80) {
      out += text[i++];
      continue;
    }
    const uint32_t c = cp->first;
    if (c < 0x10000) {
      appendUnit(out, c);
    } else {
      appendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
      appendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    i += cp->second;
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
        appendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        i += 12;
        continue;
      }
      unit.reset();
    } else if (unit && *unit >= 0xDC00 && *unit < 0xE000) {
      unit.reset();
    }
    if (unit) appendUtf8(out, *unit);
    else out.append(text.substr(i, 6));
    i += 6;
  }
  return out;
}
