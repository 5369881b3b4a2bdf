#pragma once
// The writable form of the typed JSON access: setters, removals and a value-changed event.
// Setters replace whatever was under the key (an existing key keeps its place, a new one goes
// last) and neither raise the event nor flag any data component; callers do both.
#include <functional>

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/data/JSONParamizerStatic.h"

class JSONParamizer : public JSONParamizerStatic {
public:
  // A new empty object.
  JSONParamizer();
  // The given object.
  explicit JSONParamizer(engine::JSONNode json);
  // The given object, with the listener already added to the event.
  JSONParamizer(engine::JSONNode json, std::function<void()> listener);

  void setInt(std::string_view key, int32_t value);
  // At single precision.
  void setFloat(std::string_view key, float value);
  void setDouble(std::string_view key, double value);
  // None is stored as JSON null.
  void setString(std::string_view key, std::optional<std::string> value);
  void setBool(std::string_view key, bool value);
  // The object itself (later changes show in the document); one already inside another
  // container is copied first.
  void setJSONObject(std::string_view key, engine::JSONNode object);
  void setStringList(std::string_view key, const std::vector<std::string>& list);
  // {"x", "y"} and {"x", "y", "z"} of Floats.
  void setVector2(std::string_view key, const engine::Vector2& v);
  void setVector3(std::string_view key, const engine::Vector3& v);
  // Float seconds from 2001-01-01 00:00 to the date-time, without time-zone conversion.
  void setDateTime(std::string_view key, const DateTime& value);
  // The stored value read as the type (absent: 0) plus the amount.
  void addToInt(std::string_view key, int32_t amount);
  void addToFloat(std::string_view key, float amount);
  void addTodouble(std::string_view key, double amount);
  void removeValue(std::string_view key);
  void removeAllValues();
  // Raises valueChangedCallback.
  void registerValueChanged();

  // Raised by registerValueChanged only.
  engine::Event<> valueChangedCallback;

private:
  // The object to write into; made when the wrapper wraps nothing.
  engine::JSONNode& target();
};

// Members of this type wrap the transferred object itself (shared, not copied).
template <>
struct engine::FieldCodec<JSONParamizer> {
  static constexpr FieldKind kind = FieldKind::Json;
  static JSONNode write(const JSONParamizer& v) { return v.json ? v.json : JSONNode::null(); }
  static bool read(const JSONNode& j, JSONParamizer& v, LoadContext*, std::string& err);
  static void remap(JSONParamizer&, const RemapTable&) {}
};
