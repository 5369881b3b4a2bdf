#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
public:
  static std::string encode(std::span<const uint8_t> bytes);
  static std::string encode(std::string_view bytes);
  // Strict: only the alphabet, a length that is a multiple of 4, padding only at the end and
  // zero unused bits; anything else (whitespace too) gives nullopt.
  static std::optional<std::vector<uint8_t>> decode(std::string_view text);
};

}  // namespace engine
