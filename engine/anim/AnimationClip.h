#pragma once
// Keyframed animation of registered properties of an object tree, read from JSON content:
//   {"name": "Wave", "length": 1.0, "wrap": "once|loop|pingPong|clampForever",
//    "curves": [{"path": "Arm/Hand", "component": "Transform", "property": "localPosition.x",
//                "interpolation": "linear|hermite|constant",
//                "keys": [[0, 0], [0.5, 1, inTangent, outTangent], {"time": 1, "value": 0}]}],
//    "events": [{"time": 0.5, "function": "onStep", "arg": 3}]}
// `path` is relative to the animated root ("" is the root), `component` a registered class
// (the first component of that class or a subclass is driven), `property` a registered
// field or property, with ".x/.y/.z/.w" or ".r/.g/.b/.a" for one channel of a vector or
// colour. Rotations (Quaternion) are driven as Euler degrees: "localRotation" alone is the z
// angle. "GameObject" + "active" switches the object itself. Flags always step (constant).
// Missing "name" takes the file's stem; missing "length" the last key or event time.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ContentCache.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class WrapMode {
  Once,          // plays to the end and holds the last pose (an Animation stops there)
  Loop,          // starts over at the end
  PingPong,      // runs back and forth
  ClampForever,  // holds the last pose and keeps playing
};

// The curves of one property of one object, grouped so the property is written once a frame.
struct AnimationTrack {
  std::string path;          // object below the root; "" is the root
  std::string component;     // class name as written
  std::string property;      // registered field or property name
  const TypeInfo* type = nullptr;  // the class; null for the object's own "active"
  FieldKind kind = FieldKind::Bool;  // the property's kind
  int channelCount = 1;      // channels the property has (see PropertyAccess)
  struct Channel {
    int index = 0;           // which channel the curve drives
    AnimationCurve curve;    // its values over time
  };
  std::vector<Channel> channels;  // the animated channels
};

class AnimationClip {
public:
  static constexpr const char* contentKind = "a clip path";  // for field errors
  std::string name;      // what Animation::play and the controllers call it
  std::string source;    // the content path it came from ("" when made in code)
  float length = 0;      // seconds of one pass
  WrapMode wrap = WrapMode::Once;  // what happens after the end
  std::vector<AnimationTrack> tracks;   // what it animates
  std::vector<AnimationEvent> events;   // sorted by time

  // A clip from content (cached while the content file's JSON is cached); null with `error`.
  static std::shared_ptr<const AnimationClip> load(std::string_view relativePath, std::string& error);
  // A clip from a parsed document; `fileName` labels errors and gives the default name.
  static std::shared_ptr<AnimationClip> fromJSON(const JSONNode& doc, std::string_view fileName, std::string& error);

  bool isLooping() const { return wrap == WrapMode::Loop || wrap == WrapMode::PingPong; }
  // The time within the clip for a playhead `time` seconds after the start (unwrapped).
  float localTime(double time) const;
  // Calls fn(event) for each event the playhead passes going from `from` to `to` (from <= to),
  // once per pass, in playing order; `includeFrom` also takes events right at `from`. Stops
  // when fn returns false.
  template <class F>
  void forEachEventPassed(double from, double to, bool includeFrom, F&& fn) const;
};

template <class F>
void AnimationClip::forEachEventPassed(double from, double to, bool includeFrom, F&& fn) const {
  if (events.empty() || to < from || (to == from && !includeFrom)) return;
  auto inRange = [&](double g) { return (g > from || (includeFrom && g == from)) && g <= to; };
  if (!isLooping() || length <= 0) {
    for (const AnimationEvent& e : events)
      if (e.time <= length && inRange(e.time) && !fn(e)) return;
    return;
  }
  const double L = length;
  // A tiny clip played for a long frame would pass many times; its events keep to a few passes.
  constexpr double maxPasses = 1000;
  double first = std::floor(from / L), last = std::min(std::floor(to / L), first + maxPasses);
  for (double k = first; k <= last; k += 1) {
    bool backward = wrap == WrapMode::PingPong && std::fmod(k, 2.0) == 1.0;
    for (size_t i = 0; i < events.size(); ++i) {
      const AnimationEvent& e = backward ? events[events.size() - 1 - i] : events[i];
      if (e.time > length) continue;
      double g = k * L + (backward ? L - e.time : e.time);
      if (inRange(g) && !fn(e)) return;
    }
  }
}

const char* wrapModeName(WrapMode mode);
std::optional<WrapMode> wrapModeFromName(std::string_view name);

// Clip fields hold a content path in files; the clip is loaded when the field is read.
template <>
struct FieldCodec<std::shared_ptr<const AnimationClip>> : ContentPathCodec<AnimationClip> {};

}  // namespace engine
