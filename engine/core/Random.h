#pragma once
// Seedable random numbers that give the same sequence for a seed on every machine and standard
// library (xoshiro256** seeded through splitmix64, floats built with plain arithmetic).
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
  explicit Random(uint64_t seed) { this->seed(seed); }

  // Restarts the sequence for this seed.
  void seed(uint64_t seed);

  uint64_t nextUInt64();
  // Uniform in [0, 1], both ends included (k / 2^24 for k in 0..2^24).
  float value();
  // Uniform in [min, max], both ends included.
  float range(float min, float max) { return min + (max - min) * value(); }
  // Uniform in [min, maxExclusive); min when maxExclusive <= min.
  int range(int min, int maxExclusive);

  // Uniform in the unit disc / ball (boundary included), on the unit sphere, and over all rotations.
  Vector2 insideUnitCircle();
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Quaternion rotation();

  // The process-wide generator, seeded from the clock until seed() is called on it (--seed).
  // Not thread-safe: for the main thread.
  static Random& global();
  // A stream of its own, seeded from where the shared generator stands without moving it: draws
  // made at launch leave the shared numbers (a replay's, a seeded session's) where the seed put
  // them, and the same seed still gives the same stream. Each user passes its own salt so that
  // two streams branched at the same moment differ.
  static Random branchedFromGlobal(uint64_t salt);

private:
  uint64_t _s[4];
};

}  // namespace engine
