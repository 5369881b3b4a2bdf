/*
 * Computes a curve's value at a time from its sorted keys; prepare() must have filled in missing
 * tangents before evaluate() is used on a Hermite curve.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

void AnimationCurve::prepare() {
  size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    Keyframe& k = keys[i];
    if (k.hasTangents) continue;
    // At either end the key stands in for its missing neighbour, so a lone key gets slope 0. Keys
    // (0, 0), (0.5, 1), (1, 0) get slopes 2, 0 and -2.
    const Keyframe& a = keys[i > 0 ? i - 1 : i];
    const Keyframe& b = keys[i + 1 < n ? i + 1 : i];
    float dt = b.time - a.time;
    float slope = dt > 0 ? (b.value - a.value) / dt : 0.0f;
    k.inTangent = k.outTangent = slope;
  }
}

float AnimationCurve::evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the one before it starts the segment.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0 || interpolation == Interpolation::Constant) return k0.value;
  float s = (time - k0.time) / dt;
  if (interpolation == Interpolation::Linear) return k0.value * (1.0f - s) + k1.value * s;
  // Tangents are per second while s runs from 0 to 1, hence the factor dt.
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
