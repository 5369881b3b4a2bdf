#pragma once
// A keyframed curve of one float over time. Between keys it is linear, cubic Hermite (with
// each key's tangents; missing ones are taken from the neighbouring keys) or constant (the
// earlier key's value). Before the first key and after the last it holds the end values.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;          // seconds into the clip
  float value = 0;         // the curve's value at `time`
  float inTangent = 0;     // slope arriving at the key (value per second)
  float outTangent = 0;    // slope leaving the key
  bool hasTangents = false;  // tangents given; otherwise computed by prepare()
};

enum class Interpolation { Linear, Hermite, Constant };

class AnimationCurve {
public:
  std::vector<Keyframe> keys;  // in increasing time
  Interpolation interpolation = Interpolation::Linear;  // how values between keys are found

  // Fills the tangents that were not given: the slope between the neighbours, one-sided at the ends.
  void prepare();
  float evaluate(float time) const;
  float startTime() const { return keys.empty() ? 0.0f : keys.front().time; }
  float endTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

}  // namespace engine
