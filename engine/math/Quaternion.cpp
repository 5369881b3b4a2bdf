#include "engine/math/Quaternion.h"

namespace engine {

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
  float hx = xDeg * Mathf::Deg2Rad * 0.5f;
  float hy = yDeg * Mathf::Deg2Rad * 0.5f;
  float hz = zDeg * Mathf::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Entries of R = Ry * Rx * Rz, in double: the angles come out of differences of products.
  Quaternion q = normalized();
  double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  double r00 = 1 - 2 * (qy * qy + qz * qz);
  double r01 = 2 * (qx * qy - qw * qz);
  double r10 = 2 * (qx * qy + qw * qz);
  double r11 = 1 - 2 * (qx * qx + qz * qz);
  double r12 = 2 * (qy * qz - qw * qx);
  double r20 = 2 * (qx * qz - qw * qy);
  double r21 = 2 * (qy * qz + qw * qx);
  // (r10, r11) = cos x * (sin z, cos z). At gimbal lock (x = +-90) z is free: keep it 0.
  double az = r10 * r10 + r11 * r11 > 1e-12 ? std::atan2(r10, r11) : 0.0;
  // Undoing z leaves Ry * Rx, whose entries give y and x without dividing by a small cos x.
  double cz = std::cos(az), sz = std::sin(az);
  double ay = std::atan2(-(r20 * cz - r21 * sz), r00 * cz - r01 * sz);
  double ax = std::atan2(-r12, r10 * sz + r11 * cz);
  auto wrap = [](double rad) { return Mathf::repeat(float(rad * (180.0 / 3.14159265358979323846)), 360.0f); };
  return {wrap(ax), wrap(ay), wrap(az)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  Vector3 v{q.x, q.y, q.z};
  float s = v.magnitude();
  degrees = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
  axis = s > 1e-7f ? v / s : Vector3::right();
}

Quaternion Quaternion::fromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
  // Matrix m[row][col] with the axes as columns; the largest of w, x, y, z is solved first.
  float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
  float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
  float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vector3::forward(), f);  // up is along forward
  r.normalize();
  return fromBasis(r, Vector3::cross(f, r), f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.normalized();
  Vector3 t = to.normalized();
  if (f == Vector3::zero() || t == Vector3::zero()) return identity();
  float d = Vector3::dot(f, t);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::cross(Vector3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), f);
    return angleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::cross(f, t);
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  if (d > 0.9995f) {
    // Nearly equal: sin(theta) is too small to divide by; a linear blend is as good.
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(d);
    float sinTheta = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

}  // namespace engine
