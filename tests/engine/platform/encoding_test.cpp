#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Base64.h"
#include "engine/platform/Digest.h"
#include "engine/platform/Guid.h"
#include "engine/platform/Unicode.h"

using namespace engine;

namespace {
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(Base64, Rfc4648VectorsBothWays) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // A last group of one byte gives two characters and "==", one of two bytes gives three and "=".
  // The empty text maps to empty both ways, so decoding it succeeds.
  const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Base64::encode(std::string_view(c.plain)), c.encoded);
    auto decoded = Base64::decode(c.encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytesOf(c.plain));
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all;
  // Counting down puts the high bytes first, so even the short prefixes hold values above 127.
  for (int i = 0; i < 256; ++i) all.push_back(uint8_t(255 - i));
  for (size_t n : {size_t(1), size_t(2), size_t(3), size_t(254), size_t(256)}) {
    std::vector<uint8_t> part(all.begin(), all.begin() + n);
    std::string text = Base64::encode(part);
    // Every started group of three bytes takes four characters: 254 bytes give 85 groups and 340
    // characters, 256 give 86 and 344.
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(Base64::decode(text), part) << n;
  }
  // The bits of fb ff split into 62, 63 and 60, which brings in "+" and "/", the two characters
  // the URL-safe alphabet replaces.
  EXPECT_EQ(Base64::encode(std::vector<uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64, StrictDecodingRefusesBadText) {
  // In "Zh==" the "h" stands for 33, binary 100001, and its low four bits belong to no byte, so
  // they must be zero as in "Zg==". In "Zm9=" the "9" is 61, whose low two bits are 01, where
  // "Zm8=" has 00.
  const char* cases[] = {
      "Zg=",        // bad length
      "Zg",         // missing padding
      "Z===",       // three pad characters
      "====",       // padding only
      "Zg==Zg==",   // padding in the middle
      "Zm9v=",      // padding past a whole group
      "Zm9v\n",     // line break
      " Zm9v",      // space
      "Zm-v",       // URL-safe alphabet
      "Zm_v",       // URL-safe alphabet
      "Zh==",       // unused bits set
      "Zm9=",       // unused bits set
      "\xc3\xa9QQ", // non-ASCII
  };
  for (const char* text : cases) EXPECT_FALSE(Base64::decode(text)) << text;
  // The explicit length carries the NUL to the decoder as a fourth character; a plain C string
  // would end before it and fail on length instead.
  EXPECT_FALSE(Base64::decode(std::string_view("Zm9\0", 4)));  // NUL
}

TEST(Digest, Sha256KnownVectors) {
  EXPECT_EQ(Digest::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Digest::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Digest::sha256Hex(std::string_view("a\0b", 3)).size(), 64u);
  // Hashing that stopped at the NUL would give the hash of "a".
  EXPECT_NE(Digest::sha256Hex(std::string_view("a\0b", 3)), Digest::sha256Hex("a"));
}

TEST(Unicode, LengthsAndRoundTrips) {
  struct Case {
    const char* utf8;
    size_t units;
  };
  // Code points above U+FFFF take two UTF-16 units, so the balloon counts 2 for its four bytes and
  // "a", balloon, "b" make 4. The literal is split because "b" is a hex digit and would join the
  // escape.
  const Case cases[] = {{"", 0},       {"abc", 3},         {"\xc3\xa9", 1} /* é */,
                        {"\xe4\xb8\x96\xe7\x95\x8c", 2} /* 世界 */, {"\xf0\x9f\x8e\x88", 2} /* balloon */,
                        {"a\xf0\x9f\x8e\x88" "b", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Unicode::utf16Length(c.utf8), c.units);
    std::u16string wide = Unicode::utf8ToUtf16(c.utf8);
    EXPECT_EQ(wide.size(), c.units);
    EXPECT_EQ(Unicode::utf16ToUtf8(wide), c.utf8);
  }
  EXPECT_EQ(Unicode::utf8ToUtf16("\xf0\x9f\x8e\x88"), u"\U0001F388");
  // Lone surrogates cannot be written as UTF-8.
  EXPECT_EQ(Unicode::utf16ToUtf8(std::u16string(1, char16_t(0xD83C)) + u"x"), "\xef\xbf\xbdx");
  // D83C and DF88 are the two halves of the balloon's pair. Each one alone becomes U+FFFD, written
  // as ef bf bd, and the "x" after the first is kept.
  EXPECT_EQ(Unicode::utf16ToUtf8(std::u16string(1, char16_t(0xDF88))), "\xef\xbf\xbd");
  // A bad byte counts as one replacement unit.
  EXPECT_EQ(Unicode::utf16Length("a\xff" "b"), 3u);
}

TEST(Unicode, SliceNeverSplitsASurrogatePair) {
  const std::string text = "a\xf0\x9f\x8e\x88" "b";  // units: a | pair (1, 2) | b (3)
  struct Case {
    size_t start, count;
    std::string expected;
  };
  // Start and end are unit positions, and each moves back if it falls inside the pair. {2, 2}
  // covers units 2 to 4, its start moves to 1, and the result has three units although two were
  // asked for. A start at or past the end gives an empty text.
  const Case cases[] = {
      {0, 1, "a"},
      {0, 2, "a"},  // end inside the pair moves back before it
      {0, 3, "a\xf0\x9f\x8e\x88"},
      {1, 2, "\xf0\x9f\x8e\x88"},
      {2, 2, "\xf0\x9f\x8e\x88" "b"},  // start inside the pair moves back to it
      {3, 10, "b"},
      {4, 1, ""},
      {10, 1, ""},
      {1, 0, ""},
      {0, SIZE_MAX, text},
  };
  for (const Case& c : cases) EXPECT_EQ(Unicode::utf16Slice(text, c.start, c.count), c.expected) << c.start << "+" << c.count;
}

TEST(Unicode, ConsecutiveSlicesJoinToTheWholeText) {
  std::string text;
  // Repeats one single unit and two pairs, five units in all, so the smaller slice sizes cut at
  // changing places, often inside a pair.
  for (int i = 0; i < 40; ++i) text += i % 3 ? "\xf0\x9f\x8e\x88" : (i % 2 ? "\xc3\xa9" : "x");
  size_t length = Unicode::utf16Length(text);
  for (size_t part = 1; part <= 5; ++part) {
    std::string joined;
    // The start advances by the size asked for, not by the length returned. With size 1 and a pair
    // at units 1 and 2, the slice at 1 is empty because its end moves back, and the slice at 2
    // returns the whole pair, so nothing is lost or doubled.
    for (size_t start = 0; start < length; start += part) {
      std::string slice = Unicode::utf16Slice(text, start, part);
      EXPECT_TRUE(Unicode::isValidUtf8(slice));
      joined += slice;
    }
    EXPECT_EQ(joined, text) << "part " << part;
  }
}

TEST(Unicode, ValidUtf8IsStrict) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  // ed a0 80 would decode to the surrogate D800, and f4 90 80 80 to 110000, one past the highest
  // code point. A NUL is valid text, so its row needs an explicit length.
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xc3\xa9\xe4\xb8\x96\xf0\x9f\x8e\x88", true},
      {"\xef\xbf\xbd", true},          // U+FFFD itself
      {"\xf4\x8f\xbf\xbf", true},      // U+10FFFF
      {std::string_view("a\0b", 3), true},
      {"\xc0\xaf", false},             // overlong '/'
      {"\xe0\x80\xaf", false},         // overlong
      {"\xed\xa0\x80", false},         // surrogate
      {"\xf4\x90\x80\x80", false},     // above U+10FFFF
      {"\xe4\xb8", false},             // truncated
      {"\x80", false},                 // lone continuation
      {"\xff", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Unicode::isValidUtf8(c.text), c.valid) << c.text;
}

TEST(Guid, NewGuidsAreVersion4AndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string g = Guid::newGuid();
    ASSERT_TRUE(Guid::isValid(g)) << g;
    // Index 14 is the first digit of the third group, after 8 + 1 + 4 + 1 characters, and holds
    // the version.
    EXPECT_EQ(g[14], '4');
    // Index 19 opens the fourth group. Its top two bits are the variant, binary 10, which leaves
    // 8, 9, a or b.
    EXPECT_NE(std::string_view("89ab").find(g[19]), std::string_view::npos) << g;
    // New ids are in lower case, although isValid accepts capitals too.
    for (char c : g) EXPECT_FALSE(c >= 'A' && c <= 'Z') << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(Guid, ThreadsMakeIdsOfTheirOwn) {
  // Each thread draws its ids on its own; none may repeat another's.
  constexpr int kThreads = 4, kEach = 700;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(Guid::newGuid());
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> seen;
  for (const auto& ids : made) seen.insert(ids.begin(), ids.end());
  EXPECT_EQ(seen.size(), size_t(kThreads * kEach));
}

TEST(Guid, IsValidChecksTheForm) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The row with the moved dash still has 36 characters and four dashes, so only a check of each
  // position refuses it.
  const Case cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},    // short
      {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},  // long
      {"0f8fad5bd-9cb-469f-a165-70867728950e", false},   // dash moved
      {"0f8fad5b-d9cb-469f-a165-70867728950g", false},   // not hex
      {"{0f8fad5b-d9cb-469f-a165-70867728950}", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Guid::isValid(c.text), c.valid) << c.text;
}
