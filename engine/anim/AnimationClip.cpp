/*
 * Turns a JSON document into an animation clip and maps running playback time to a time inside it.
 * fromJSON reads curves and events one by one, groups the curves into tracks per animated
 * property, then settles the length. Faults are gathered along the way, and a clip is returned
 * only when there are none. Curve targets are checked against the class registry while reading, so
 * the animated classes must be registered before a clip is loaded. load does the same work through
 * the content cache.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/ContentCache.h"
#include "engine/anim/PropertyAccess.h"

#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {

// Ordered by the values of WrapMode, since both conversions below cast between index and mode;
// wrapModeFromName also relies on there being four.
const char* const wrapNames[] = {"once", "loop", "pingPong", "clampForever"};


// The channel index of `name` for a property of kind `k`; -1 when it has no such channel.
int channelIndexOf(FieldKind k, std::string_view name) {
  if (name.empty()) {
    if (propertyChannelCount(k) == 1) return 0;
    return k == FieldKind::Quaternion ? 2 : -1;  // a rotation alone means its z angle
  }
  static const char* const xyzw[] = {"x", "y", "z", "w"};
  static const char* const rgba[] = {"r", "g", "b", "a"};
  // The name list is cut to the property's channel count: one with two channels accepts x and y
  // and refuses z.
  const char* const* names = k == FieldKind::Color ? rgba : xyzw;
  int n = propertyChannelCount(k);
  // A property with a single channel takes no suffix at all, so naming a channel on it is an
  // error.
  if (n < 2) return -1;
  for (int i = 0; i < n; ++i)
    if (name == names[i]) return i;
  return -1;
}

bool readNumber(const JSONNode& j, float& out) {
  // On failure out keeps its earlier value, and the result is the caller's only sign of it.
  if (!j.isNumber()) return false;
  out = float(j.floatValue());
  return true;
}

// A keyframe: [time, value], [time, value, in, out] or {"time", "value", "in", "out"}; a
// flag value reads as 0 or 1.
bool readKey(const JSONNode& j, Keyframe& k, std::string& err) {
  // Flags are accepted for the value alone; times and tangents must be numbers.
  auto value = [&](const JSONNode& v) {
    if (v.isBool()) {
      k.value = v.boolValue() ? 1.0f : 0.0f;
      return true;
    }
    return readNumber(v, k.value);
  };
  if (j.isArray()) {
    // The array form gives both tangents or neither. Giving just one takes the object form.
    if (j.size() != 2 && j.size() != 4) {
      err = "a key is [time, value] or [time, value, inTangent, outTangent]";
      return false;
    }
    if (!readNumber(j.at(0), k.time) || !value(j.at(1))) {
      err = "a key's time and value must be numbers";
      return false;
    }
    if (j.size() == 4) {
      if (!readNumber(j.at(2), k.inTangent) || !readNumber(j.at(3), k.outTangent)) {
        err = "a key's tangents must be numbers";
        return false;
      }
      k.hasTangents = true;
    }
    return true;
  }
  if (j.isObject()) {
    if (!readNumber(j.get("time"), k.time) || !value(j.get("value"))) {
      err = "a key needs a number \"time\" and \"value\"";
      return false;
    }
    JSONNode in = j.get("in"), out = j.get("out");
    if (in || out) {
      if ((in && !readNumber(in, k.inTangent)) || (out && !readNumber(out, k.outTangent))) {
        err = "a key's tangents must be numbers";
        return false;
      }
      // A lone tangent serves both sides, so the curve passes the key without a kink: "in" of 2
      // without "out" makes both 2. At least one is present here, so the two lines cannot both
      // fire.
      if (!in) k.inTangent = k.outTangent;
      if (!out) k.outTangent = k.inTangent;
      k.hasTangents = true;
    }
    return true;
  }
  err = cat("a key must be an array or object, got ", jsonKindName(j));
  return false;
}

std::string stemOf(std::string_view path) {
  // The folder is removed before the dot is sought, so dots in folder names do no harm:
  // "ui.v2/pop.json" gives "pop", and "ui.v2/pop" does too.
  size_t slash = path.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

// A curve that has been read and checked but not yet joined to a track. A null type marks a curve
// on the GameObject itself.
struct CurveSpec {
  std::string path, component, property;
  int channel = 0;
  const TypeInfo* type = nullptr;
  FieldKind kind = FieldKind::Bool;
  AnimationCurve curve;
};

// One entry of "curves"; false with the fault in `err`.
bool readCurve(const JSONNode& c, CurveSpec& spec, std::string& err) {
  if (!c.isObject()) {
    err = "must be an object";
    return false;
  }
  JSONNode path = c.get("path"), comp = c.get("component"), prop = c.get("property"), keys = c.get("keys");
  if (path && !path.isString()) {
    err = "\"path\" must be a text";
    return false;
  }
  if (!comp.isString() || !prop.isString()) {
    err = "needs a \"component\" and a \"property\" text";
    return false;
  }
  spec.path = path ? path.stringValue() : std::string();
  spec.component = comp.stringValue();
  std::string p = prop.stringValue();
  std::string channel;
  // Split at the first dot: "localPosition.x" gives the property localPosition and the channel x.
  // Without a dot the channel stays empty, and channelIndexOf decides whether that is enough.
  if (size_t dot = p.find('.'); dot != std::string::npos) {
    channel = p.substr(dot + 1);
    p.resize(dot);
  }
  // The object's own active flag is handled apart, without a registry lookup, which is why its
  // type is null.
  if (spec.component == "GameObject") {
    if (p != "active" || !channel.empty()) {
      err = "GameObject curves drive \"active\" only";
      return false;
    }
    spec.type = nullptr;
    spec.kind = FieldKind::Bool;
  } else {
    spec.type = Registry::find(spec.component);
    if (!spec.type) {
      err = cat("unknown class \"", spec.component, "\"");
      return false;
    }
    // Transform's Euler angles are its rotation seen in degrees.
    if (p == "localEulerAngles" && spec.type->isA(*Registry::find("Transform"))) p = "localRotation";
    const FieldInfo* f = spec.type->findField(p);
    if (!f) {
      err = cat(spec.component, " has no field or property \"", p, "\"");
      return false;
    }
    // A channel count of zero marks a kind of field that curves cannot drive.
    if (propertyChannelCount(f->kind) == 0) {
      err = cat(spec.component, ".", p, " is not a number, flag, vector, colour or rotation");
      return false;
    }
    spec.kind = f->kind;
  }
  // The resolved name is stored, so curves written for localEulerAngles and localRotation meet in
  // one track, and two on the same channel are found to clash.
  spec.property = p;
  spec.channel = channelIndexOf(spec.kind, channel);
  if (spec.channel < 0) {
    err = channel.empty() ? cat("\"", p, "\" needs a channel (", p, ".x, ...)")
                          : cat("\"", p, "\" has no channel \"", channel, "\"");
    return false;
  }
  // When the key is absent the curve keeps its default for now; tangents or a flag property may
  // still change it below.
  if (JSONNode interp = c.get("interpolation")) {
    std::string_view m = interp.isString() ? std::string_view(interp.stringValue()) : std::string_view();
    if (m == "linear") spec.curve.interpolation = Interpolation::Linear;
    else if (m == "hermite" || m == "smooth") spec.curve.interpolation = Interpolation::Hermite;
    else if (m == "constant") spec.curve.interpolation = Interpolation::Constant;
    else {
      err = "\"interpolation\" is linear, hermite or constant";
      return false;
    }
  }
  // Each accepted curve has at least one key, so later steps need not deal with an empty one.
  if (!keys.isArray() || keys.size() == 0) {
    err = "needs a non-empty \"keys\" array";
    return false;
  }
  bool anyTangents = false;
  for (size_t i = 0; i < keys.size(); ++i) {
    Keyframe k;
    if (!readKey(keys.at(i), k, err)) {
      err = cat("keys[", i, "]: ", err);
      return false;
    }
    // Equal times are refused too, so the span between neighbouring keys is above zero.
    if (!spec.curve.keys.empty() && k.time <= spec.curve.keys.back().time) {
      err = cat("keys[", i, "]: times must increase");
      return false;
    }
    anyTangents = anyTangents || k.hasTangents;
    spec.curve.keys.push_back(k);
  }
  // Tangents imply hermite, but an interpolation that was written out wins over them.
  if (anyTangents && !c.get("interpolation")) spec.curve.interpolation = Interpolation::Hermite;
  // Applied last because a flag has no values between 0 and 1: it holds each key until the next,
  // even when the file asks for another interpolation.
  if (spec.kind == FieldKind::Bool) spec.curve.interpolation = Interpolation::Constant;
  // Keys and interpolation are both final by now.
  spec.curve.prepare();
  return true;
}

bool readEvent(const JSONNode& e, AnimationEvent& out, std::string& err) {
  if (!e.isObject()) {
    err = "must be an object";
    return false;
  }
  JSONNode fn = e.get("function");
  // Negative times are refused, as playback starts at zero.
  if (!readNumber(e.get("time"), out.time) || out.time < 0) {
    err = "needs a \"time\" >= 0";
    return false;
  }
  if (!fn.isString() || fn.stringValue().empty()) {
    err = "needs a \"function\" name";
    return false;
  }
  out.function = fn.stringValue();
  JSONNode arg = e.get("arg");
  // A missing argument and an explicit null both become an empty one. Integers are tested apart
  // from fractions so that each keeps its own type; arrays and objects are refused.
  if (!arg || arg.isNull()) out.argument = Arg();
  else if (arg.isBool()) out.argument = Arg(arg.boolValue());
  else if (arg.isInteger()) out.argument = Arg(arg.intValue());
  else if (arg.isFloat()) out.argument = Arg(arg.floatValue());
  else if (arg.isString()) out.argument = Arg(arg.stringValue());
  else {
    err = "\"arg\" must be a flag, number or text";
    return false;
  }
  return true;
}

}  // namespace

// The mode must be one of the four named values, as the index is not checked.
const char* wrapModeName(WrapMode mode) { return wrapNames[static_cast<int>(mode)]; }

std::optional<WrapMode> wrapModeFromName(std::string_view name) {
  // Names must match exactly, including case; nothing is assumed for an unknown one.
  for (int i = 0; i < 4; ++i)
    if (name == wrapNames[i]) return static_cast<WrapMode>(i);
  return std::nullopt;
}

std::shared_ptr<AnimationClip> AnimationClip::fromJSON(const JSONNode& doc, std::string_view fileName, std::string& error) {
  if (!doc.isObject()) {
    error = cat(fileName, ": a clip must be a JSON object");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  std::vector<std::string> faults;
  // Faults are collected instead of ending the read at the first, so an author sees them together
  // in one message, each led by the file name.
  auto fault = [&](std::string where, std::string what) { faults.push_back(cat(fileName, ": ", where, what)); };

  // Unknown keys are faults, so a misspelt "lenght" is reported and not silently ignored.
  for (auto& [key, v] : doc.members())
    if (key != "name" && key != "length" && key != "wrap" && key != "curves" && key != "events")
      fault("", cat("unknown key \"", key, "\""));
  JSONNode name = doc.get("name");
  if (name && !name.isString()) fault("", "\"name\" must be a text");
  // Animation finds clips by this name, so a file without "name" is played by its file name
  // without folder and extension.
  clip->name = name.isString() ? name.stringValue() : stemOf(fileName);
  if (JSONNode wrap = doc.get("wrap")) {
    auto w = wrap.isString() ? wrapModeFromName(wrap.stringValue()) : std::nullopt;
    if (!w) fault("", "\"wrap\" is once, loop, pingPong or clampForever");
    else clip->wrap = *w;
  }

  std::vector<CurveSpec> specs;
  JSONNode curves = doc.get("curves");
  if (curves && !curves.isArray()) fault("", "\"curves\" must be an array");
  for (size_t i = 0; i < curves.size(); ++i) {
    CurveSpec spec;
    std::string err;
    // A faulty curve is left out and reading goes on; the index in the message is its place in the
    // file's array.
    if (!readCurve(curves.at(i), spec, err)) fault(cat("curves[", i, "]: "), err);
    else specs.push_back(std::move(spec));
  }
  JSONNode events = doc.get("events");
  if (events && !events.isArray()) fault("", "\"events\" must be an array");
  for (size_t i = 0; i < events.size(); ++i) {
    AnimationEvent e;
    std::string err;
    if (!readEvent(events.at(i), e, err)) fault(cat("events[", i, "]: "), err);
    else clip->events.push_back(std::move(e));
  }
  // Events may be listed in any order. The sort is stable, so events at the same time keep their
  // order in the file.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

  // Curves of one property of one object become one track.
  std::map<std::tuple<std::string, std::string, std::string>, size_t> trackOf;
  for (CurveSpec& s : specs) {
    auto key = std::make_tuple(s.path, s.component, s.property);
    // The current track count is the index a new track will get. Indexes are stored, not pointers,
    // because adding tracks can move the earlier ones. Curves for localPosition.x and
    // localPosition.y on one path thus share a track with two channels.
    auto [it, fresh] = trackOf.emplace(key, clip->tracks.size());
    if (fresh) {
      AnimationTrack t;
      t.path = s.path;
      t.component = s.component;
      t.property = s.property;
      t.type = s.type;
      t.kind = s.kind;
      t.channelCount = propertyChannelCount(s.kind);
      clip->tracks.push_back(std::move(t));
    }
    AnimationTrack& t = clip->tracks[it->second];
    // Two curves on one channel would compete for the same value. The clash is noted and the curve
    // still added, as the fault discards the whole clip below.
    for (auto& ch : t.channels)
      if (ch.index == s.channel) {
        fault("", cat("two curves drive ", s.path.empty() ? std::string("the root") : s.path, " ", s.component, ".",
                      s.property, " channel ", s.channel));
      }
    t.channels.push_back({s.channel, std::move(s.curve)});
  }

  // By default the clip lasts until its last key or event: a last key at 1.2 and an event at 1.5
  // give 1.5.
  float end = 0;
  for (auto& t : clip->tracks)
    for (auto& ch : t.channels) end = std::max(end, ch.curve.endTime());
  for (auto& e : clip->events) end = std::max(end, e.time);
  clip->length = end;
  // A given length replaces the computed one, whether shorter or longer. A longer one adds a hold
  // at the end, for instance before a loop starts over. Zero is allowed and pins localTime to 0.
  if (JSONNode len = doc.get("length")) {
    if (!len.isNumber() || len.floatValue() < 0) fault("", "\"length\" must be a number >= 0");
    else clip->length = float(len.floatValue());
  }

  // Checked once everything is read; a clip with even one fault is dropped whole, so callers do
  // not get a partly read one.
  if (!faults.empty()) {
    error = joinFaults(faults);
    return nullptr;
  }
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::load(std::string_view relativePath, std::string& error) {
  // The path handed to the callback serves both as the lead of error texts and as the source of
  // the fallback name.
  return loadCachedContent<AnimationClip>(relativePath, error, [](const JSONNode& doc, std::string_view path, std::string& err) {
    return fromJSON(doc, path, err);
  });
}

float AnimationClip::localTime(double time) const {
  // A clip without length shows its start; this also keeps fmod below from dividing by zero.
  if (length <= 0) return 0.0f;
  switch (wrap) {
    case WrapMode::Loop: {
      double t = std::fmod(time, double(length));
      // fmod keeps the sign of the time, so negative times are shifted into the pass: with length
      // 2, -0.5 becomes 1.5.
      if (t < 0) t += length;
      // The end of a pass shows the end pose rather than the next start.
      if (t == 0 && time > 0) t = length;
      return float(t);
    }
    case WrapMode::PingPong: {
      // One period is a pass forward and a pass back. With length 2 the period is 4, so time 3 is
      // on the way back and gives 4 - 3 = 1, while time 5 wraps to 1 on the way forward.
      double period = 2.0 * length;
      double t = std::fmod(time, period);
      if (t < 0) t += period;
      return float(t <= length ? t : period - t);
    }
    case WrapMode::Once:
    // Both modes hold the end poses outside the clip; what sets them apart is that Animation stops
    // a "once" clip at its end.
    case WrapMode::ClampForever: return float(std::clamp(time, 0.0, double(length)));
  }
  return 0.0f;
}


}  // namespace engine
