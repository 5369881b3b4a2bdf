/*
 * Turns bytes into Base64 text and back, three bytes to four characters by way of a 24-bit value.
 * The inverse table is computed from the alphabet at compile time, so the two directions cannot
 * disagree. Decoding gives up at the first character or spare bit that encoding would not have
 * written.
 */
#include "engine/platform/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeTable() {
  std::array<int8_t, 256> t{};
  // 0 is the value of 'A', so characters outside the alphabet need -1 to be told apart.
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = int8_t(i);
  return t;
}
constexpr std::array<int8_t, 256> decodeTable = makeTable();

}  // namespace

std::string Base64::encode(std::string_view bytes) {
  return encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Base64::encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The absent bytes count as zero bits: the single byte 0x4D gives the digits 19 and 16, so
    // "TQ==".
    uint32_t v = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64::decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    size_t digits = last ? 4 - padding : 4;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      // Padding places count as 0, which keeps v at 24 bits for the shifts below.
      int8_t d = k < digits ? decodeTable[static_cast<unsigned char>(text[i + k])] : 0;
      if (d < 0) return std::nullopt;  // also a '=' anywhere but the padding
      v = v << 6 | uint32_t(d);
    }
    out.push_back(uint8_t(v >> 16));
    if (digits > 2) out.push_back(uint8_t(v >> 8));
    if (digits > 3) out.push_back(uint8_t(v));
    // Canonical form only: the bits not covered by a whole byte must be zero.
    if (digits == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    // "TWE=" leaves the low byte 0 and passes; "TWF=" leaves 0x40 and is refused, though both hold
    // the same two bytes.
    if (digits == 3 && (v & 0xFF) != 0) return std::nullopt;
  }
  return out;
}

}  // namespace engine
