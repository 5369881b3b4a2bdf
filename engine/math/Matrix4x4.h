#pragma once
// 4x4 float matrix, column-major, acting on column vectors (M * v): in a * b, b applies first.
// Projections follow the GL convention (view looks down -z, clip z in [-1, 1]).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
  // m[column * 4 + row]; identity by default.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  constexpr Matrix4x4() = default;
  static constexpr Matrix4x4 identity() { return {}; }
  static constexpr Matrix4x4 zero() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0.0f;
    return r;
  }
  static constexpr Matrix4x4 fromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
    Matrix4x4 r;
    r.setColumn(0, c0);
    r.setColumn(1, c1);
    r.setColumn(2, c2);
    r.setColumn(3, c3);
    return r;
  }

  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr Vector4 getColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
  constexpr void setColumn(int i, Vector4 v) {
    m[i * 4] = v.x;
    m[i * 4 + 1] = v.y;
    m[i * 4 + 2] = v.z;
    m[i * 4 + 3] = v.w;
  }
  constexpr Vector4 getRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
  constexpr void setRow(int i, Vector4 v) {
    m[i] = v.x;
    m[4 + i] = v.y;
    m[8 + i] = v.z;
    m[12 + i] = v.w;
  }

  static constexpr Matrix4x4 translate(Vector3 t) {
    Matrix4x4 r;
    r.setColumn(3, {t, 1.0f});
    return r;
  }
  static constexpr Matrix4x4 scale(Vector3 s) { return trs(Vector3::zero(), Quaternion::identity(), s); }
  static constexpr Matrix4x4 rotate(Quaternion q) { return trs(Vector3::zero(), q, Vector3::one()); }
  // Scales, then rotates, then translates (q must be unit length).
  static constexpr Matrix4x4 trs(Vector3 t, Quaternion q, Vector3 s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return fromColumns(Vector4{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0} * s.x,
                       Vector4{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0} * s.y,
                       Vector4{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0} * s.z, Vector4{t, 1.0f});
  }

  friend constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return a.getColumn(0) * v.x + a.getColumn(1) * v.y + a.getColumn(2) * v.z + a.getColumn(3) * v.w;
  }
  friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    return fromColumns(a * b.getColumn(0), a * b.getColumn(1), a * b.getColumn(2), a * b.getColumn(3));
  }
  friend constexpr bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

  // Transforms a point with the full matrix and divides by w (skipped when w is 0).
  constexpr Vector3 multiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p, 1.0f};
    return r.w != 0.0f ? r.xyz() / r.w : r.xyz();
  }
  // Transforms a point by an affine matrix: the bottom row is ignored.
  constexpr Vector3 multiplyPoint3x4(Vector3 p) const { return multiplyVector(p) + getColumn(3).xyz(); }
  // Transforms a direction: no translation.
  constexpr Vector3 multiplyVector(Vector3 v) const {
    return getColumn(0).xyz() * v.x + getColumn(1).xyz() * v.y + getColumn(2).xyz() * v.z;
  }

  float determinant() const;
  // The inverse of any invertible matrix; the zero matrix when singular (check determinant()).
  Matrix4x4 inverse() const;
  constexpr Matrix4x4 transpose() const {
    return fromColumns(getRow(0), getRow(1), getRow(2), getRow(3));
  }

  static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Vertical field of view in degrees; aspect is width / height.
  static Matrix4x4 perspective(float fovDegrees, float aspect, float zNear, float zFar);

  constexpr Vector3 position() const { return getColumn(3).xyz(); }
  // Lengths of the basis columns; x is negative when the matrix mirrors, so trs(position(),
  // rotation(), lossyScale()) rebuilds an unskewed matrix.
  Vector3 lossyScale() const;
  // Rotation part, orthonormalised from the z and y columns (identity when they vanish).
  Quaternion rotation() const { return Quaternion::lookRotation(getColumn(2).xyz(), getColumn(1).xyz()); }
};

}  // namespace engine
