/*
 * Converts text between UTF-8 and UTF-16 and cuts UTF-8 by UTF-16 positions. The functions that
 * read UTF-8 step through it with decodeOne, adding the returned length to a byte index, so they
 * agree that a bad byte counts as one U+FFFD and one unit. UTF-8 output is built by encodeOne,
 * except in slices, which copy the original bytes. No state is kept between calls.
 */
#include "engine/platform/Unicode.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes the code point at text[i]; returns its byte length. A malformed sequence gives
// U+FFFD and length 1, so decoding resumes at the next byte.
size_t decodeOne(std::string_view text, size_t i, char32_t& cp) {
  // Plain char may be signed, which would make 0xE2 negative and break the range tests below.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t length;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 could only begin overlong ASCII, so they fall to the last branch with stray
  // continuation bytes and 0xF5 upwards.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    cp = replacement;
    return 1;
  }
  if (i + length > text.size()) {
    cp = replacement;
    return 1;
  }
  for (size_t k = 1; k < length; ++k) {
    unsigned char b = byte(i + k);
    unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) {
      cp = replacement;
      return 1;
    }
    // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    value = value << 6 | (b & 0x3F);
  }
  cp = value;
  return length;
}

// Does not check cp: it must be a code point up to U+10FFFF and no surrogate, which utf16ToUtf8
// ensures before calling.
void encodeOne(std::string& out, char32_t cp) {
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

}  // namespace

size_t Unicode::utf16Length(std::string_view utf8) {
  size_t units = 0;
  char32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    i += decodeOne(utf8, i, cp);
    units += cp > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::u16string Unicode::utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  char32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    i += decodeOne(utf8, i, cp);
    if (cp > 0xFFFF) {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string Unicode::utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      encodeOne(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      encodeOne(out, replacement);
    } else {
      encodeOne(out, u);
    }
  }
  return out;
}

// With "a", U+1F600, "b" (units 0, 1-2, 3), slice (0, 2) ends inside the pair and gives "a"; slice
// (2, 2) begins there and gives U+1F600 and "b".
std::string Unicode::utf16Slice(std::string_view utf8, size_t start, size_t count) {
  // Saturates, so a huge count means up to the end of the text instead of wrapping round.
  size_t end = count > SIZE_MAX - start ? SIZE_MAX : start + count;
  size_t units = 0;
  size_t beginByte = utf8.size(), endByte = utf8.size();
  bool begun = false;
  char32_t cp;
  for (size_t i = 0; i < utf8.size();) {
    size_t length = decodeOne(utf8, i, cp);
    size_t width = cp > 0xFFFF ? 2 : 1;
    // A boundary at units or inside this code point (units + 1 for a pair) lands before it.
    if (!begun && start < units + width) {
      beginByte = i;
      begun = true;
    }
    if (end < units + width) {
      endByte = i;
      break;
    }
    units += width;
    i += length;
  }
  // Covers a start at or past the end of the text, and a count of zero.
  if (!begun || endByte <= beginByte) return {};
  return std::string(utf8.substr(beginByte, endByte - beginByte));
}

bool Unicode::isValidUtf8(std::string_view text) {
  char32_t cp;
  for (size_t i = 0; i < text.size();) {
    size_t length = decodeOne(text, i, cp);
    // U+FFFD with length 1 can only come from a bad byte: its own encoding is 3 bytes.
    if (cp == replacement && length == 1) return false;
    i += length;
  }
  return true;
}

// The caller must keep i below text.size(); it is not checked here.
size_t Unicode::decodeCodePoint(std::string_view text, size_t i, char32_t& cp) { return decodeOne(text, i, cp); }

void Unicode::appendUtf8(std::string& out, char32_t cp) { encodeOne(out, cp); }

}  // namespace engine
