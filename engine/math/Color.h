#pragma once
// Colours: Color holds floats (0..1 per channel, may exceed for HDR), Color32 holds bytes.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"

namespace engine {

struct Color32;

struct Color {
  float r = 0.0f;  // red
  float g = 0.0f;  // green
  float b = 0.0f;  // blue
  float a = 0.0f;  // opacity: 0 transparent, 1 opaque

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(const Color32& c);

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  // Channel by channel: tinting.
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, Color x) { return x * s; }
  friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;

  static constexpr Color lerp(Color x, Color y, float t) { return lerpUnclamped(x, y, Mathf::clamp01(t)); }
  static constexpr Color lerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }

  // Same colour with another opacity.
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // The rgb channels through the sRGB curve (alpha unchanged).
  Color linear() const {
    return {Mathf::gammaToLinear(r), Mathf::gammaToLinear(g), Mathf::gammaToLinear(b), a};
  }
  Color gamma() const { return {Mathf::linearToGamma(r), Mathf::linearToGamma(g), Mathf::linearToGamma(b), a}; }

  // Parses "#RRGGBB" (opaque) or "#RRGGBBAA", either case; nullopt for anything else. The caller reports.
  static std::optional<Color> fromHex(std::string_view text);
  // "#RRGGBBAA" in upper case, channels clamped and rounded to bytes.
  std::string toHex() const;
};

struct Color32 {
  uint8_t r = 0;  // red
  uint8_t g = 0;  // green
  uint8_t b = 0;  // blue
  uint8_t a = 0;  // opacity: 0 transparent, 255 opaque

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  // Clamped to [0, 1] and rounded to the nearest byte.
  Color32(const Color& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

  friend constexpr bool operator==(const Color32&, const Color32&) = default;

  static uint8_t toByte(float v) { return uint8_t(std::lround(Mathf::clamp01(v) * 255.0f)); }
};

constexpr Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace engine
