#pragma once
// UTF-8 / UTF-16 helpers. Lengths and slices count 16-bit units, as phone text APIs do.
// Malformed UTF-8 is read as one U+FFFD per bad byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Unicode {
public:
  // Number of UTF-16 units (code points above U+FFFF count 2).
  static size_t utf16Length(std::string_view utf8);
  static std::u16string utf8ToUtf16(std::string_view utf8);
  // Lone surrogates become U+FFFD.
  static std::string utf16ToUtf8(std::u16string_view utf16);
  // The UTF-8 text of units [start, start + count), clamped to the text. A boundary that falls
  // between the two halves of a surrogate pair moves back by one unit, so a slice never holds
  // half a pair and consecutive slices still join up to the whole text.
  static std::string utf16Slice(std::string_view utf8, size_t start, size_t count);
  // Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
  static bool isValidUtf8(std::string_view text);
  // The code point starting at text[i] and its length in bytes; a malformed sequence gives
  // U+FFFD and length 1, so reading resumes at the next byte.
  static size_t decodeCodePoint(std::string_view text, size_t i, char32_t& cp);
  static void appendUtf8(std::string& out, char32_t cp);
};

}  // namespace engine
