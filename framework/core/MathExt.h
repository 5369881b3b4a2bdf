#pragma once
// Small numeric tools: clamping, averaging, angles and rounding to decimals.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class MathExt {
public:
  // min(max, max(min, value)).
  static float Between(float value, float min, float max);
  static float BetweenAbs(float value, float absMax) { return Between(value, -absMax, absMax); }
  static int BetweenInt(int value, int min, int max);
  // An index into an array of length max: within [min, max - 1].
  static int BetweenIntForArray(int value, int min, int max) { return BetweenInt(value, min, max - 1); }
  // The component-wise mean; the zero vector for an empty list.
  static engine::Vector3 averageFrom(const std::vector<engine::Vector3>& points);
  static engine::Vector2 averageFrom(const std::vector<engine::Vector2>& points);
  // atan2(y, x) in degrees, and the unit vector of an angle in degrees.
  static float getAngleOfNormal(engine::Vector2 v);
  static engine::Vector2 getNormalOfAngle(float degrees);
  // value x multiple to the nearest integer (halves to even), divided by multiple.
  static float roundWithDecimals(float value, float multiple);
  static float ceilWithDecimals(float value, float multiple);
  // A triangle wave with the period and sign of the sine (angle in radians).
  static float linearSin(float angle);
};
