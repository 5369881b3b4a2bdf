#pragma once
// The fast inverse square root (bit-level first guess, one Newton step): about 0.2% off.
#include <bit>
#include <cstdint>

#include "engine/math/Vector3.h"

class FastMath {
public:
  static float InvSqrt(float x) {
    float y = std::bit_cast<float>(0x5f3759dfu - (std::bit_cast<uint32_t>(x) >> 1));
    return y * (1.5f - 0.5f * x * y * y);
  }
  static engine::Vector3 FastNormalized(engine::Vector3 v) { return v * InvSqrt(v.sqrMagnitude()); }
};
