/*
 * Stateless helpers for clamping, averaging, angles and rounding. Angles go in and out in degrees,
 * except in linearSin, which takes radians like the sine it imitates.
 */
#include "framework/core/MathExt.h"

#include <cmath>
#include <numbers>

using namespace engine;

// The upper bound is applied last, so it wins if min is greater than max.
float MathExt::Between(float value, float min, float max) { return std::min(max, std::max(min, value)); }

int MathExt::BetweenInt(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

Vector3 MathExt::averageFrom(const std::vector<Vector3>& points) {
  if (points.empty()) return Vector3::zero();
  Vector3 sum;
  for (const auto& p : points) sum += p;
  return sum / float(points.size());
}

Vector2 MathExt::averageFrom(const std::vector<Vector2>& points) {
  if (points.empty()) return Vector2::zero();
  Vector2 sum;
  for (const auto& p : points) sum += p;
  return sum / float(points.size());
}

float MathExt::getAngleOfNormal(Vector2 v) { return std::atan2(v.y, v.x) * Mathf::Rad2Deg; }

Vector2 MathExt::getNormalOfAngle(float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  return {std::cos(a), std::sin(a)};
}

// A multiple of 100 keeps two decimals: 0.125 becomes 12.5, rounds to the even 12 and gives 0.12.
float MathExt::roundWithDecimals(float value, float multiple) { return std::nearbyint(value * multiple) / multiple; }

float MathExt::ceilWithDecimals(float value, float multiple) { return std::ceil(value * multiple) / multiple; }

float MathExt::linearSin(float angle) {
  const float pi = std::numbers::pi_v<float>;
  // The position within the half period, from 0 to 1: a quarter of pi gives 0.25 and a wave of
  // 0.5.
  float t = std::fmod(std::abs(angle), pi) / pi;
  float wave = t < 0.5f ? 2 * t : 2 - 2 * t;
  return std::sin(angle) < 0 ? -wave : wave;
}
