/*
 * Tests 2D vectors against zero, one or a given number, and turns them by an angle. The zero and
 * one tests allow a small tolerance, while the axis tests compare each component exactly.
 */
#pragma once
// Tests on 2D vectors. "Equal" means a difference of magnitude below 0.00001.
#include "engine/math/Vector2.h"

class Vector2Extensions {
public:
  // The squared length is compared with the squared tolerance, which saves a square root: 0.00001
  // squared is 1e-10.
  static bool isZero(engine::Vector2 v) { return (v - engine::Vector2::zero()).sqrMagnitude() < 1e-10f; }
  static bool isOne(engine::Vector2 v) { return (v - engine::Vector2::one()).sqrMagnitude() < 1e-10f; }
  static bool isAllAxesLargerThan(engine::Vector2 v, float value) { return v.x > value && v.y > value; }
  static bool isAnyAxesLargerThan(engine::Vector2 v, float value) { return v.x > value || v.y > value; }
  static bool isAnyAxesSmallerThan(engine::Vector2 v, float value) { return v.x < value || v.y < value; }
  // One axis equal to value is enough to fail: (1, 2) against 1 gives false here but true in
  // isAnyAxesDifferentThan.
  static bool isAllAxesDifferentThan(engine::Vector2 v, float value) { return v.x != value && v.y != value; }
  static bool isAnyAxesDifferentThan(engine::Vector2 v, float value) { return v.x != value || v.y != value; }
  // Turned counter-clockwise by the angle in degrees.
  static engine::Vector2 Rotate(engine::Vector2 v, float degrees);
};
