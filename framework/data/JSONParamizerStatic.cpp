/*
 * Reads typed values by key from one JSON object that the wrapper shares with whoever else holds
 * it. The getters look the key up through value(), test the kind of the node found and fall back
 * to the caller's default, so a missing key and a wrong kind look alike to the caller. Only
 * getOrCreateJSONObject adds to the object. The codec at the end lets a whole wrapper be a member
 * in the JSON transfer.
 */
#include "framework/data/JSONParamizerStatic.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/data/JSONTransfer.h"
#include "framework/time/TimeTools.h"

using namespace engine;

namespace {

// Whether a whole number fits a 32-bit int.
bool fitsInt(double v) {
  // Both bounds are exact as doubles, and NaN fails the comparisons, so the cast after this test
  // is well defined.
  return v >= double(std::numeric_limits<int32_t>::min()) && v <= double(std::numeric_limits<int32_t>::max());
}

}  // namespace

JSONParamizerStatic::JSONParamizerStatic() : json(JSONNode::object()) {}

JSONParamizerStatic::JSONParamizerStatic(JSONNode object) : json(std::move(object)) {}

JSONNode JSONParamizerStatic::value(std::string_view key) const {
  // The empty handle is of no kind a getter accepts, so a wrapper around nothing needs no check of
  // its own in each getter.
  return json.isObject() ? json.get(key) : JSONNode();
}

bool JSONParamizerStatic::hasKey(std::string_view key) const { return json.isObject() && json.has(key); }

std::optional<std::string> JSONParamizerStatic::getString(std::string_view key) const {
  JSONNode v = value(key);
  if (v.isString()) return v.stringValue();
  return std::nullopt;
}

std::string JSONParamizerStatic::getString(std::string_view key, std::string_view def) const {
  JSONNode v = value(key);
  return v.isString() ? v.stringValue() : std::string(def);
}

int32_t JSONParamizerStatic::getInt(std::string_view key, int32_t def) const {
  JSONNode v = value(key);
  double n;
  if (v.isInteger()) {
    int64_t i = v.intValue();
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) return int32_t(i);
    n = double(i);
  } else if (v.isFloat()) {
    // Narrowing to float comes before the floor and can change the result: 2.9 gives 2 and -0.5
    // gives -1, but 2147483647.0 becomes 2147483648 and so gives the default, though the Integer
    // 2147483647 is returned.
    n = std::floor(double(float(v.floatValue())));
    if (fitsInt(n)) return int32_t(n);
  } else {
    return def;
  }
  // The number cannot be an int: no wrap-around, the caller's default instead.
  Log::warning(cat("JSONParamizerStatic: the number ", n, " under \"", key, "\" is outside the int range; using ", def));
  return def;
}

float JSONParamizerStatic::getFloat(std::string_view key, float def) const {
  JSONNode v = value(key);
  return v.isNumber() ? float(v.floatValue()) : def;
}

double JSONParamizerStatic::getDouble(std::string_view key, double def) const {
  JSONNode v = value(key);
  if (v.isInteger()) return double(v.intValue());
  return v.isFloat() ? v.floatValue() : def;
}

bool JSONParamizerStatic::getBool(std::string_view key, bool def) const {
  JSONNode v = value(key);
  return v.isBool() ? v.boolValue() : def;
}

DateTime JSONParamizerStatic::getDateTime(std::string_view key, DateTime def) const {
  JSONNode v = value(key);
  if (!v.isNumber()) return def;
  // The test below is a negated less-than so that NaN takes the default too.
  double secs = v.floatValue();
  // Far outside the years 1 to 9999 no date-time exists; the default instead of an overflow.
  if (!(std::abs(secs) < 4.0e11)) {
    Log::warning(cat("JSONParamizerStatic: ", secs, " seconds under \"", key, "\" is no date-time; using the default"));
    return def;
  }
  return TimeTools::getDateTimeFromSecs(secs);
}

JSONNode JSONParamizerStatic::getJSONObject(std::string_view key, JSONNode def) const {
  JSONNode v = value(key);
  return v.isObject() ? v : def;
}

void JSONParamizerStatic::transferInto(const JSONNode& v, const TypeInfo* type, void* self) {
  JSONTransfer::JSONToObject(v, type, self);
}

std::vector<std::string> JSONParamizerStatic::getStringList(std::string_view key) const {
  std::vector<std::string> out;
  JSONNode v = value(key);
  if (!v.isArray()) return out;
  // Other elements are skipped without a placeholder, so positions can shift: ["a", 1, "b"] gives
  // "b" at index 1.
  for (const JSONNode& e : v.elements())
    if (e.isString()) out.push_back(e.stringValue());
  return out;
}

JSONNode JSONParamizerStatic::getOrCreateJSONObject(std::string_view key) {
  if (!json.isObject()) {
    Log::error(cat("JSONParamizerStatic: no object to hold \"", key, "\""));
    return {};
  }
  JSONNode v = json.get(key);
  if (!v) return json.set(key, JSONNode::object());
  // A key holding JSON null counts as present and ends here; it is not replaced.
  if (!v.isObject()) {
    Log::error(cat("JSONParamizerStatic: \"", key, "\" holds ", jsonKindName(v.kind()), ", not an object"));
    return {};
  }
  return v;
}

bool engine::FieldCodec<JSONParamizerStatic>::read(const JSONNode& j, JSONParamizerStatic& v, LoadContext*,
                                                   std::string& err) {
  if (j.isNull()) {
    // The counterpart of write, which turns an empty handle into JSON null.
    v.json = JSONNode();
    return true;
  }
  if (!j.isObject()) return detail::wrongKind("an object", j, err);
  v.json = j;
  return true;
}
