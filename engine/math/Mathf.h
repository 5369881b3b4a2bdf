#pragma once
// Scalar helpers in the engine's conventions: angles in degrees, interpolations clamped unless
// named "Unclamped", sign(0) == 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

class Mathf {
public:
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // Smallest positive float; the floor of approximately()'s tolerance.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

  static constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
  static constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

  static constexpr float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
  }

  // t wrapped into [0, length); length must be positive.
  static float repeat(float t, float length) {
    float r = clamp(t - std::floor(t / length) * length, 0.0f, length);
    return r >= length ? 0.0f : r;
  }
  // t bounced back and forth between 0 and length.
  static float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::abs(t - length);
  }
  // Shortest signed difference from current to target in degrees, in (-180, 180].
  static float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
  }
  static float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
  static float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
  }

  // Equal within a relative 1e-6 (or a few Epsilons near zero).
  static bool approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
  }

  // Hermite ease between from and to.
  static constexpr float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
  }

  // Critically damped spring towards target reaching it in about smoothTime seconds; velocity
  // carries between calls, speed is capped at maxSpeed (pass Infinity for none), never overshoots.
  static float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                          float deltaTime);

  // Nearest integer; halves go to the even neighbour (0.5 -> 0, 1.5 -> 2).
  static int roundToInt(float f) {
    float lo = std::floor(f);
    float frac = f - lo;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(lo, 2.0f) != 0.0f)) lo += 1.0f;
    return int(lo);
  }
  static int floorToInt(float f) { return int(std::floor(f)); }
  static int ceilToInt(float f) { return int(std::ceil(f)); }

  // Smallest power of two >= v; 0 for v <= 0.
  static constexpr int nextPowerOfTwo(int v) {
    if (v <= 0) return 0;
    uint32_t u = uint32_t(v) - 1;
    u |= u >> 1;
    u |= u >> 2;
    u |= u >> 4;
    u |= u >> 8;
    u |= u >> 16;
    return int(u + 1);
  }
  static constexpr bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

  // sRGB transfer curve, one channel in [0, 1].
  static float gammaToLinear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  }
  static float linearToGamma(float v) {
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  }
};

inline float Mathf::smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float goal = target;
  // Limiting how far the spring is stretched limits its speed.
  float maxChange = maxSpeed * smoothTime;
  float change = clamp(current - target, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = 0.0f;
  }
  return out;
}

}  // namespace engine
