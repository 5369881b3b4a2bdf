/*
 * Tests 3D vectors against zero with a small tolerance, or their components against a number
 * exactly.
 */
#pragma once
// Tests on 3D vectors. "Equal" means a difference of magnitude below 0.00001.
#include "engine/math/Vector3.h"

class Vector3Extensions {
public:
  // The limit is 0.00001 squared, matching the squared length, so (0.000005, 0, 0) counts as zero.
  static bool isZero(engine::Vector3 v) { return v.sqrMagnitude() < 1e-10f; }
  static bool isAllAxesLargerThan(engine::Vector3 v, float value) { return v.x > value && v.y > value && v.z > value; }
  static bool isAnyAxesLargerThan(engine::Vector3 v, float value) { return v.x > value || v.y > value || v.z > value; }
  // Comparison is exact, so a component off by a rounding error already counts as different.
  static bool isAllAxesDifferentThan(engine::Vector3 v, float value) {
    return v.x != value && v.y != value && v.z != value;
  }
  static bool isAnyAxesDifferentThan(engine::Vector3 v, float value) {
    return v.x != value || v.y != value || v.z != value;
  }
};
