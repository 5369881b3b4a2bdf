/*
 * Computes easing curves and converts between easing values, their names and their stored form.
 * The name table ties the parts together: writing looks a name up by enum value, and reading
 * searches the table and casts the index found back to the enum. Numbers are accepted as well,
 * after a range check. The bounce curves all derive from one helper, mirrored or halved as needed.
 */
#include "engine/anim/Ease.h"

#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr float pi = 3.14159265358979323846f;

// Four parabolas of equal steepness, each shifted so that it meets its neighbour at 1. Because d *
// d equals n, the first reaches n / (d * d) = 1 at t = 1 / d; the second starts there at 0.25 +
// 0.75 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The order must match the enum, since the index is the enum value in both directions.
const char* const names[easeCount] = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic", "InBack",       "OutBack",   "InOutBack",  "InElastic",
    "OutElastic", "InOutElastic", "InBounce", "OutBounce",  "InOutBounce"};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

float ease(Ease kind, float t) {
  // The ends are exact whatever the formula's rounding.
  if (!(t > 0.0f)) return 0.0f;
  // The elastic formulas do not meet their ends by themselves: InElastic tends to about -0.0005
  // near 0, which the early return for 0 hides.
  if (t >= 1.0f) return 1.0f;
  // c1 sets the overshoot of the Back curves: OutBack peaks near 1.1 at t = 0.58.
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
  constexpr float c4 = 2.0f * pi / 3.0f, c5 = 2.0f * pi / 4.5f;
  switch (kind) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine: return std::sin(t * pi / 2.0f);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // Both halves meet at 0.5; at t = 0.75 the second gives 1 - 0.25 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                      : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    case Ease::InElastic: return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    case Ease::OutElastic: return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                      : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    // Each half squeezes a whole bounce into half the range: t = 0.25 gives (1 - 0.765625) / 2,
    // about 0.117.
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // A value outside the enum eases linearly, in line with the name easeName gives it.
  return t;
}

const char* easeName(Ease kind) {
  int i = static_cast<int>(kind);
  return i >= 0 && i < easeCount ? names[i] : "Linear";
}

std::optional<Ease> easeFromName(std::string_view name) {
  // "easeInQuad" becomes "InQuad". The length test keeps a bare "ease" from shrinking to an empty
  // name.
  if (name.size() > 4 && sameIgnoringCase(name.substr(0, 4), "ease")) name.remove_prefix(4);
  for (int i = 0; i < easeCount; ++i)
    if (sameIgnoringCase(name, names[i])) return static_cast<Ease>(i);
  return std::nullopt;
}

// On failure v keeps its old value and err tells why.
bool FieldCodec<Ease>::read(const JSONNode& j, Ease& v, LoadContext*, std::string& err) {
  if (j.isString()) {
    auto e = easeFromName(j.stringValue());
    if (!e) {
      err = cat("unknown easing \"", j.stringValue(), "\"");
      return false;
    }
    v = *e;
    return true;
  }
  if (j.isInteger()) {
    // Checked before the cast, so only 0 to 18 can become an Ease.
    if (j.intValue() < 0 || j.intValue() >= easeCount) {
      err = cat("easing number ", j.intValue(), " out of range");
      return false;
    }
    v = static_cast<Ease>(j.intValue());
    return true;
  }
  return detail::wrongKind("an easing name", j, err);
}

}  // namespace engine
