#pragma once
// Typed reads of one JSON object that never fail: a missing key or a value of a kind the
// getter does not take gives the caller's default. The wrapper neither owns nor copies the
// object: reads go straight to it, so wrappers over one object see each other's writes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JSON.h"
#include "engine/reflect/FieldCodec.h"
#include "framework/time/DateTime.h"

namespace engine {
class TypeInfo;
}
class CommodityValue;
class CurrencyValue;

class JSONParamizerStatic {
public:
  // Wraps a new empty object.
  JSONParamizerStatic();
  // Wraps the given object (an empty handle wraps nothing: every read gives its default).
  explicit JSONParamizerStatic(engine::JSONNode json);
  virtual ~JSONParamizerStatic() = default;

  engine::JSONNode _json() const { return json; }
  void _json(engine::JSONNode object) { json = std::move(object); }

  // Present with any value, JSON null included.
  bool hasKey(std::string_view key) const;

  // String only.
  std::optional<std::string> getString(std::string_view key) const;
  std::string getString(std::string_view key, std::string_view def) const;
  // Integer as a 32-bit int; Float at single precision rounded down. A number outside the int
  // range gives the default (logged).
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  // Float or Integer at single precision.
  float getFloat(std::string_view key, float def = 0.0f) const;
  // Float or Integer at double precision.
  double getDouble(std::string_view key, double def = 0.0) const;
  // Boolean only.
  bool getBool(std::string_view key, bool def = false) const;
  // A number of seconds as the time base's start (2001-01-01 00:00) plus those seconds.
  DateTime getDateTime(std::string_view key, DateTime def = DateTime::minValue()) const;
  // The Object itself (not a copy); an empty handle otherwise.
  engine::JSONNode getJSONObject(std::string_view key, engine::JSONNode def = {}) const;
  // A new value filled from the Object by the reflection transfer; the default otherwise. The
  // value classes are the economy's, so the read is compiled where the caller knows them.
  template <class V = CommodityValue>
  std::shared_ptr<V> getCommodityValue(std::string_view key, std::shared_ptr<V> def = nullptr) const {
    return readTransferred(value(key), std::move(def));
  }
  template <class V = CurrencyValue>
  std::shared_ptr<V> getCurrencyValue(std::string_view key, std::shared_ptr<V> def = nullptr) const {
    return readTransferred(value(key), std::move(def));
  }

  // The String elements of the Array, in order; empty when there is no Array.
  std::vector<std::string> getStringList(std::string_view key) const;
  // The Object under the key, a new empty one put there when the key is missing. A key that
  // holds another kind gives an empty handle (logged) and is left alone.
  engine::JSONNode getOrCreateJSONObject(std::string_view key);

  // The wrapped object.
  engine::JSONNode json;

protected:
  engine::JSONNode value(std::string_view key) const;
  // Fills a new object of the value's class from an Object; the default for anything else.
  template <class V>
  static std::shared_ptr<V> readTransferred(const engine::JSONNode& v, std::shared_ptr<V> def) {
    if (!v || !v.isObject()) return def;
    auto made = std::make_shared<V>();
    transferInto(v, &made->type(), dynamic_cast<void*>(made.get()));
    return made;
  }
  static void transferInto(const engine::JSONNode& v, const engine::TypeInfo* type, void* self);
};

// Members of this type take the wrapped object itself in the JSON transfer (shared, not copied).
template <>
struct engine::FieldCodec<JSONParamizerStatic> {
  static constexpr FieldKind kind = FieldKind::Json;
  static JSONNode write(const JSONParamizerStatic& v) { return v.json ? v.json : JSONNode::null(); }
  static bool read(const JSONNode& j, JSONParamizerStatic& v, LoadContext*, std::string& err);
  static void remap(JSONParamizerStatic&, const RemapTable&) {}
};
