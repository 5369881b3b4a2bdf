/*
 * Converts colours to and from hex text through Color32 bytes, so toHex loses anything finer than
 * 1/255 or outside 0..1, and fromHex reads back what toHex writes.
 */
#include "engine/math/Color.h"

namespace engine {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::fromHex(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  // Both lengths are even, so text[i + 1] below stays in range.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255 because six digits leave it unwritten.
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hexDigit(text[i]);
    int lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = uint8_t(hi * 16 + lo);
  }
  return Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
}

std::string Color::toHex() const {
  static const char digits[] = "0123456789ABCDEF";
  Color32 c(*this);
  std::string out = "#";
  for (uint8_t v : {c.r, c.g, c.b, c.a}) {
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

}  // namespace engine
