// Texts for old devices: emoji (characters outside the Basic Multilingual Plane) removed, and
// non-ASCII characters escaped as "\uXXXX" groups of UTF-16 units and read back; a group that
// is no hexadecimal number stays as it is instead of failing the whole text.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/EmojiTools.h"

namespace {

const std::string kGift = "\xF0\x9F\x8E\x81";  // U+1F381, a surrogate pair in UTF-16
const std::string kEAcute = "\xC3\xA9";        // U+00E9

TEST(EmojiTools, RemoveEmojisDropsOnlyCharactersOutsideTheBasicPlane) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Free chest " + kGift + "!", "Free chest !"},
      {kGift + kGift, ""},
      {"Caf" + kEAcute + " \xE2\x82\xAC", "Caf" + kEAcute + " \xE2\x82\xAC"},  // BMP characters stay
      {"plain", "plain"},
      {"bad \xFF byte", "bad \xFF byte"},  // not UTF-8: copied, never lost
  };
  for (const Case& c : cases) EXPECT_EQ(EmojiTools::removeEmojis(c.in), c.out) << c.in;
}

TEST(EmojiTools, EncodeAndDecodeRoundTrip) {
  struct Case {
    std::string plain, encoded;
  };
  const Case cases[] = {
      {kEAcute, "\\u00e9"},
      {"Caf" + kEAcute + "!", "Caf\\u00e9!"},
      {kGift, "\\ud83c\\udf81"},
      {"\xE2\x82\xAC", "\\u20ac"},
      {"plain ASCII \\ text", "plain ASCII \\ text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EmojiTools::encodeNonAsciiCharacters(c.plain), c.encoded) << c.plain;
    EXPECT_EQ(EmojiTools::decodeEncodedNonAsciiCharacters(c.encoded), c.plain) << c.encoded;
  }
  EXPECT_EQ(EmojiTools::decodeEncodedNonAsciiCharacters("\\u00E9"), kEAcute) << "upper-case digits read too";
}

TEST(EmojiTools, DecodeLeavesGroupsItCannotReadAsTheyAre) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\\uzzzz", "\\uzzzz"},                      // letters, but no hexadecimal number
      {"a\\u00g9b\\u00e9", "a\\u00g9b" + kEAcute},  // the readable group after it still decodes
      {"\\u00e", "\\u00e"},                        // too short at the end
      {"\\u00-9", "\\u00-9"},                      // not the group's shape
      {"\\ud83c alone", "\\ud83c alone"},          // half a pair has no character
      {"\\udf81", "\\udf81"},
      {"\\ud83c\\u00e9", "\\ud83c" + kEAcute},     // a high half followed by no low half
  };
  for (const Case& c : cases) EXPECT_EQ(EmojiTools::decodeEncodedNonAsciiCharacters(c.in), c.out) << c.in;
}

}  // namespace
