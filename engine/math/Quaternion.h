#pragma once
// Unit quaternion rotation, right-handed: a positive angle about an axis turns counter-clockwise
// when the axis points at the viewer. Euler angles are degrees, applied about z, then x, then y.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;  // axis * sin(angle / 2), x part
  float y = 0.0f;  // axis * sin(angle / 2), y part
  float z = 0.0f;  // axis * sin(angle / 2), z part
  float w = 1.0f;  // cos(angle / 2); a default quaternion is the identity, not zero

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation about axis (any non-zero length) by degrees; identity for a zero axis.
  static Quaternion angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Degrees about z first, then x, then y (q = qy * qx * qz).
  static Quaternion euler(float xDeg, float yDeg, float zDeg);
  static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles of this rotation, each in [0, 360); x is kept within [-90, 90] (mod 360).
  Vector3 eulerAngles() const;
  // Angle in [0, 360] and unit axis; the axis is right() for the identity.
  void toAngleAxis(float& degrees, Vector3& axis) const;

  // Rotation taking +z to forward with +y as close to up as possible; identity for a zero forward.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // Shortest rotation taking direction from to direction to.
  static Quaternion fromToRotation(Vector3 from, Vector3 to);
  // Rotation whose matrix has these orthonormal, right-handed columns.
  static Quaternion fromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis);

  // Applies b first, then a.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q must be unit length).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
  }
  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
  // Same rotation within eps (q and -q are the same rotation).
  static bool approximately(Quaternion a, Quaternion b, float eps = 1e-5f) { return std::abs(dot(a, b)) >= 1.0f - eps; }

  static constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quaternion inverse(Quaternion q) {
    float n = dot(q, q);
    return n > 0.0f ? Quaternion{-q.x / n, -q.y / n, -q.z / n, q.w / n} : identity();
  }
  // Degrees between the rotations, in [0, 180].
  static float angle(Quaternion a, Quaternion b) {
    Quaternion r = inverse(a) * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::abs(r.w)) * Mathf::Rad2Deg;
  }

  // Unit length; the identity when (near) zero.
  Quaternion normalized() const {
    float m = std::sqrt(dot(*this, *this));
    return m > 1e-6f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  void normalize() { *this = normalized(); }

  // Along the shorter arc at constant angular speed; t clamped to [0, 1].
  static Quaternion slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }
  static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear blend along the shorter arc; cheaper than slerp; t clamped.
  static Quaternion lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    float s = dot(a, b) < 0.0f ? -t : t;
    float k = 1.0f - t;
    return Quaternion{a.x * k + b.x * s, a.y * k + b.y * s, a.z * k + b.z * s, a.w * k + b.w * s}.normalized();
  }
  // From towards to by at most maxDegrees.
  static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
  }
};

}  // namespace engine
