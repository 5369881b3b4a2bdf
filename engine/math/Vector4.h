/*
 * A plain value type whose arithmetic works component by component, w included, and returns new
 * values. Length and closeness both come down to dot over all four components, so w counts in them
 * as much as x, y and z.
 */
#pragma once
// Four floats: homogeneous points and matrix columns.
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
  float x = 0.0f;  // first component
  float y = 0.0f;  // second component
  float z = 0.0f;  // third component
  float w = 0.0f;  // fourth component: 1 for points, 0 for directions

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), so a projected point needs its
  // division by w first.
  constexpr Vector3 xyz() const { return {x, y, z}; }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
  // Exact comparison; a NaN component makes a vector unequal even to itself.
  friend constexpr bool operator==(const Vector4&, const Vector4&) = default;

  // Compares squares, which spares the root; the bound itself still counts as close.
  static bool approximately(Vector4 a, Vector4 b, float eps = 1e-5f) { return (a - b).sqrMagnitude() <= eps * eps; }

  constexpr float sqrMagnitude() const { return dot(*this, *this); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static constexpr float dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

}  // namespace engine
