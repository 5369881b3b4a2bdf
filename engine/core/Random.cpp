#include "engine/core/Random.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed(uint64_t seed) {
  // splitmix64 is a bijection of its counter, so the four words are never all zero.
  for (uint64_t& s : _s) s = splitmix64(seed);
}

uint64_t Random::nextUInt64() {
  uint64_t result = rotl(_s[1] * 5, 7) * 9;
  uint64_t t = _s[1] << 17;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = rotl(_s[3], 45);
  return result;
}

float Random::value() {
  // 2^24 + 1 outcomes so that 1 is as reachable as 0; every k / 2^24 is exact in a float.
  constexpr uint64_t steps = (1ull << 24) + 1;
  return float(nextUInt64() % steps) * (1.0f / float(1 << 24));
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  // Rejects the short top slice of the 64-bit range so every value is equally likely.
  uint64_t threshold = (0 - span) % span;
  uint64_t r;
  do r = nextUInt64();
  while (r < threshold);
  return int(int64_t(min) + int64_t(r % span));
}

Vector2 Random::insideUnitCircle() {
  // Rejection from the square: no trigonometry, so the same on every libm.
  for (;;) {
    Vector2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float sq = p.sqrMagnitude();
    if (sq > 1e-4f) return p / std::sqrt(sq);
  }
}

Quaternion Random::rotation() {
  // A point uniform in the 4D ball, pushed to its surface, is a uniform unit quaternion.
  for (;;) {
    Quaternion q{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    float sq = Quaternion::dot(q, q);
    if (sq <= 1.0f && sq > 1e-4f) {
      float k = 1.0f / std::sqrt(sq);
      return {q.x * k, q.y * k, q.z * k, q.w * k};
    }
  }
}

Random Random::branchedFromGlobal(uint64_t salt) {
  Random shared = global();
  return Random(shared.nextUInt64() ^ salt);
}

Random& Random::global() {
  static Random instance(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  return instance;
}

}  // namespace engine
