/*
 * Computes determinants and inverses from one shared set of 2x2 minors, builds the two
 * projections, and reads scale back from the basis columns. The determinant decides whether
 * inverse() divides at all.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

namespace {
// The 2x2 minors of the top two rows (s) and bottom two rows (c) that both the determinant
// and the adjugate are built from (Laplace expansion along row pairs).
struct Minors {
  float s0, s1, s2, s3, s4, s5;
  float c0, c1, c2, c3, c4, c5;
  float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

// Both sets take column pairs in the order 01, 02, 03, 12, 13, 23, so s and c entries whose
// indices add up to 5 cover complementary columns; det() multiplies exactly those pairs.
Minors minors(const Matrix4x4& a) {
  Minors n;
  n.s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  n.s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  n.s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  n.s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  n.s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  n.s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  n.c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  n.c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  n.c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  n.c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  n.c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  n.c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  return n;
}
}  // namespace

float Matrix4x4::determinant() const { return minors(*this).det(); }

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& a = *this;
  Minors n = minors(a);
  float det = n.det();
  // A NaN or overflowed determinant counts as singular too, so k is never computed from one.
  if (det == 0.0f || !std::isfinite(det)) return zero();
  float k = 1.0f / det;
  Matrix4x4 b;
  // Adjugate times 1/det: columns 0 and 1 combine the source's top rows with the c minors, columns
  // 2 and 3 its bottom rows with the s minors.
  b(0, 0) = (a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3) * k;
  b(0, 1) = (-a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3) * k;
  b(0, 2) = (a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3) * k;
  b(0, 3) = (-a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3) * k;
  b(1, 0) = (-a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1) * k;
  b(1, 1) = (a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1) * k;
  b(1, 2) = (-a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1) * k;
  b(1, 3) = (a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1) * k;
  b(2, 0) = (a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0) * k;
  b(2, 1) = (-a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0) * k;
  b(2, 2) = (a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0) * k;
  b(2, 3) = (-a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0) * k;
  b(3, 0) = (-a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0) * k;
  b(3, 1) = (a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0) * k;
  b(3, 2) = (-a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0) * k;
  b(3, 3) = (a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0) * k;
  return b;
}

// Opposite bounds must differ. With zNear 1 and zFar 3, r(2, 2) is -1 and r(2, 3) is -2, so z = -1
// maps to -1 and z = -3 to 1.
Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r = zero();
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = -(zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  // Copies -z into w, so dividing by w shrinks distant points.
  r(3, 2) = -1.0f;
  return r;
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 c0 = getColumn(0).xyz(), c1 = getColumn(1).xyz(), c2 = getColumn(2).xyz();
  // A negative triple product means a mirrored basis. Lengths cannot tell which axis was flipped,
  // so x takes the sign: a scale of (1, -2, 1) reads back as (-1, 2, 1).
  float mirror = Vector3::dot(Vector3::cross(c0, c1), c2) < 0.0f ? -1.0f : 1.0f;
  return {c0.magnitude() * mirror, c1.magnitude(), c2.magnitude()};
}

}  // namespace engine
