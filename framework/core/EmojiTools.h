#pragma once
// Texts for devices that cannot show every character. Texts are UTF-8; the operations count in
// UTF-16 code units, as the notification services of old devices do: a character outside the
// Basic Multilingual Plane (most emoji) is a pair of surrogate units.
#include <string>
#include <string_view>

class EmojiTools {
public:
  // The text without the characters outside the Basic Multilingual Plane.
  static std::string removeEmojis(std::string_view text);
  // Every UTF-16 code unit of 128 or above as a backslash, "u" and four lowercase hex digits.
  static std::string encodeNonAsciiCharacters(std::string_view text);
  // Backslash, "u" and four letters or digits back to their character. A group that is no
  // hexadecimal number, or a surrogate without its partner, stays as it is.
  static std::string decodeEncodedNonAsciiCharacters(std::string_view text);
};
