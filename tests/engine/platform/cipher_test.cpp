/*
 * Checks triple DES in CBC mode with padding: fixed cipher texts, round trips, a wrong key,
 * damaged input and malformed keys. Two helpers build the ciphers, one with the shared key and one
 * with another key but the same IV. The byte calls report through a result with a flag, bytes and
 * an error, while the text calls carry the cipher text as Base64 and fill an optional error
 * string. The tests hold no state in common beyond the constants.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Cipher.h"

using namespace engine;

namespace {

// Takes two digits at a time, so "d918" gives 0xd9 and 0x18. The test i + 1 < size skips a lone
// last digit and makes an empty string give no bytes; std::stoi throws if it can read no number
// from a pair.
std::vector<uint8_t> fromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Key 0123456789abcdef fedcba9876543210 89abcdef01234567, IV 1234567890abcdef.
const char* const keyB64 = "ASNFZ4mrze/+3LqYdlQyEImrze8BI0Vn";
const char* const ivB64 = "EjRWeJCrze8=";
// A different key that is known to fail the padding check on the texts used below.
const char* const wrongKeyHex = "fedcba98765432100123456789abcdef1122334455667788";

TripleDES makeCipher() {
  auto cipher = TripleDES::fromBase64(keyB64, ivB64);
  EXPECT_TRUE(cipher);
  return *cipher;
}

// The IV is the one makeCipher uses, so a failed decryption comes from the key alone.
TripleDES makeWrongCipher() {
  auto cipher = TripleDES::fromBytes(fromHex(wrongKeyHex), fromHex("1234567890abcdef"));
  EXPECT_TRUE(cipher);
  return *cipher;
}

}  // namespace

// Expected cipher texts from `openssl enc -des-ede3-cbc -K <key> -iv <iv>`.
TEST(TripleDES, KnownAnswers) {
  struct Case {
    const char* plain;
    const char* cipherHex;
  };
  // "12345678" fills a block, yet its cipher text has two, because a whole block of padding
  // follows. It shares its first block with "123456789", since key, IV and the first eight bytes
  // agree. The last literal is split before the "e", which would otherwise be read as part of the
  // hex escape.
  const Case cases[] = {
      {"", "d91818b74c5d4075"},
      {"a", "193ea4836a345d69"},
      {"12345678", "88f27f8859a4e204de56d062c4ff9724"},
      {"123456789", "88f27f8859a4e204d7d01ca1a4aa72e3"},
      {"Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x8e\x88", "9458869ec31f99c7a2eece9954f0fa8e3a5d316bca3b2d40"},
  };
  TripleDES cipher = makeCipher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(cipher.encrypt(bytesOf(c.plain)), fromHex(c.cipherHex));
    auto back = cipher.decrypt(fromHex(c.cipherHex));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.bytes, bytesOf(c.plain));
    EXPECT_EQ(cipher.encryptText(c.plain), Base64::encode(fromHex(c.cipherHex)));
  }
}

TEST(TripleDES, RoundTripsOfManyLengths) {
  TripleDES cipher = makeCipher();
  for (size_t n : {0, 1, 7, 8, 9, 16, 1000}) {
    std::vector<uint8_t> plain(n);
    // 37 is odd, so the pattern runs through 256 different bytes before it repeats and swapped or
    // repeated blocks would show.
    for (size_t i = 0; i < n; ++i) plain[i] = uint8_t(i * 37 + 11);
    auto sealed = cipher.encrypt(plain);
    // Padding adds 1 to 8 bytes: 7 become 8, while 8 become 16 and 0 become 8.
    EXPECT_EQ(sealed.size(), (n / 8 + 1) * 8) << n;
    auto back = cipher.decrypt(sealed);
    ASSERT_TRUE(back.ok) << n << ": " << back.error;
    EXPECT_EQ(back.bytes, plain) << n;
  }
  std::string text = "{\"name\":\"Zo\xc3\xab \xe4\xb8\x96\xe7\x95\x8c \xf0\x9f\x8e\x88\",\"coins\":120}";
  std::string error;
  EXPECT_EQ(cipher.decryptText(cipher.encryptText(text), &error), text) << error;
}

TEST(TripleDES, WrongKeyIsAFailureNotGarbage) {
  TripleDES right = makeCipher();
  TripleDES wrong = makeWrongCipher();
  // A wrong key can still yield valid padding by chance, for example a last byte of 0x01. These
  // texts are known to fail with this pair of keys, so a new text or key has to be tried first.
  for (const char* text : {"a", "123456789", "hello, world", "{\"coins\":120}"}) {
    SCOPED_TRACE(text);
    auto result = wrong.decrypt(right.encrypt(bytesOf(text)));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_NE(result.error.find("bad padding"), std::string::npos) << result.error;
    std::string error;
    EXPECT_FALSE(wrong.decryptText(right.encryptText(text), &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(TripleDES, DamagedCipherTextsAreReported) {
  TripleDES cipher = makeCipher();
  const std::vector<uint8_t> sealed = fromHex("88f27f8859a4e204d7d01ca1a4aa72e3");  // "123456789"
  std::vector<uint8_t> flipped = sealed;
  // In CBC a flipped bit in one cipher block flips the same bit in the next plain block, so byte 7
  // changes byte 15. The end then claims six pad bytes of 0x06, but those before it are still
  // 0x07.
  flipped[7] ^= 0x01;  // turns the last pad byte 0x07 into 0x06
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // With its last block dropped, the text decrypts to "12345678", whose last byte 0x38 is too
  // large for a pad length.
  const Case cases[] = {
      {"empty", {}, "wrong length"},
      {"one byte short", {sealed.begin(), sealed.end() - 1}, "wrong length"},
      {"one byte long", [&] { auto v = sealed; v.push_back(0); return v; }(), "wrong length"},
      {"last block dropped", {sealed.begin(), sealed.begin() + 8}, "bad padding"},
      {"pad byte changed", flipped, "bad padding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = cipher.decrypt(c.bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  std::string error;
  EXPECT_FALSE(cipher.decryptText("not base64!", &error));
  EXPECT_EQ(error, "not Base64");
  // An empty string is valid Base64 for no bytes, so it gets past decoding and fails on the length
  // instead.
  EXPECT_FALSE(cipher.decryptText("", &error));
  EXPECT_NE(error.find("wrong length"), std::string::npos);
}

TEST(TripleDES, KeyAndIvAreValidatedWithoutLeakingThem) {
  struct Case {
    std::string key, iv;
    bool ok;
  };
  const std::string shortKey = Base64::encode(std::string(16, 'k'));
  // The 16, 25, 7 and 9 byte values are well-formed Base64 and fail on length alone: the key must
  // have 24 bytes and the IV 8. The last two rows lack one character, so their text is no multiple
  // of four.
  const Case cases[] = {
      {keyB64, ivB64, true},
      {shortKey, ivB64, false},
      {Base64::encode(std::string(25, 'k')), ivB64, false},
      {keyB64, Base64::encode(std::string(7, 'i')), false},
      {keyB64, Base64::encode(std::string(9, 'i')), false},
      {"ASNFZ4mrze/+3LqYdlQyEImrze8BI0V", ivB64, false},  // not Base64
      {keyB64, "EjRWeJCrze8", false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.iv);
    std::string error;
    auto cipher = TripleDES::fromBase64(c.key, c.iv, &error);
    EXPECT_EQ(cipher.has_value(), c.ok);
    EXPECT_EQ(error.empty(), c.ok) << error;
    EXPECT_EQ(error.find(c.key), std::string::npos);
  }
  // The capture was opened before the loop, so it covers the accepted key as well as the refused
  // ones.
  for (auto& line : log.lines()) EXPECT_EQ(line.text.find(keyB64), std::string::npos) << line.text;
}
