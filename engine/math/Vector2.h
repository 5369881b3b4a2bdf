#pragma once
// 2D vector with x right and y up. Angles are in degrees, counter-clockwise positive.
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
  float x = 0.0f;  // right
  float y = 0.0f;  // up

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  constexpr Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  constexpr Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }
  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

  // Within eps of each other (distance).
  static bool approximately(Vector2 a, Vector2 b, float eps = 1e-5f) { return (a - b).sqrMagnitude() <= eps * eps; }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit length in the same direction; (near) zero vectors give zero.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  void normalize() { *this = normalized(); }

  static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  // z of the 3D cross product: positive when b is counter-clockwise from a.
  static constexpr float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
  static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }
  static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 moveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float len = d.magnitude();
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
  }
  // Unsigned angle between the directions, in [0, 180]; 0 when either is zero.
  static float angle(Vector2 from, Vector2 to) {
    return std::atan2(std::abs(cross(from, to)), dot(from, to)) * Mathf::Rad2Deg;
  }
  // Angle from `from` to `to`, counter-clockwise positive, in [-180, 180].
  static float signedAngle(Vector2 from, Vector2 to) {
    return cross(from, to) < 0.0f ? -angle(from, to) : angle(from, to);
  }
  static constexpr Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Rotated by +90 degrees.
  static constexpr Vector2 perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // Mirrors direction about the plane with this normal (normal must be unit length).
  static constexpr Vector2 reflect(Vector2 direction, Vector2 normal) {
    return direction - normal * (2.0f * dot(normal, direction));
  }
  static Vector2 clampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
  }
  static constexpr Vector2 min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
  static constexpr Vector2 max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
};

}  // namespace engine
