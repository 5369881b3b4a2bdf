#pragma once
// Converts field values to and from JSON for scene files and the registry, strictly: a value
// of the wrong JSON kind is an error, not a silent default. Each supported field type has a
// FieldCodec specialization with kind, write, read and remap.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/References.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// Unsupported field types fail to compile here.
template <class T, class Enable = void>
struct FieldCodec;

const char* jsonKindName(const JSONNode& v);

namespace detail {
// Fills `err` and returns false.
bool wrongKind(const char* expected, const JSONNode& v, std::string& err);
// A finite number whose size is at most `max` (a float's or a double's largest).
bool fitsFloating(double v, double max, std::string& err);
// Reads an array or {"x", "y", ...} object of n numbers.
bool readFloats(const JSONNode& v, float* out, int n, const char* const* names, std::string& err);
JSONNode writeFloats(const float* in, int n);
// The work of the handle codecs, shared by every handle type so that each field type adds
// only its two small functions: `accepts` tells whether an object fits the handle at `ref`,
// `assign` points it at an object that does (null clears it).
using AcceptsFn = bool (*)(Object* o);
using AssignFn = void (*)(void* ref, Object* o);
bool readReference(const JSONNode& j, void* ref, AcceptsFn accepts, AssignFn assign, LoadContext* ctx, std::string& err);
JSONNode writeReference(const Object* o);
// Fills `err` for a text that names no value of an enumeration and returns false.
bool unknownEnumName(const std::string& name, const EnumNameList& names, std::string& err);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static JSONNode write(const bool& v) { return JSONNode(v); }
  static bool read(const JSONNode& j, bool& v, LoadContext*, std::string& err) {
    if (!j.isBool()) return detail::wrongKind("a boolean", j, err);
    v = j.boolValue();
    return true;
  }
  static void remap(bool&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr FieldKind kind = sizeof(T) > 4 ? FieldKind::Int64 : FieldKind::Int;
  static JSONNode write(const T& v) { return JSONNode(int64_t(v)); }
  static bool read(const JSONNode& j, T& v, LoadContext*, std::string& err) {
    int64_t n;
    if (j.isInteger()) {
      n = j.intValue();
    } else if (j.isFloat() && std::floor(j.floatValue()) == j.floatValue() && std::abs(j.floatValue()) < 9.0e15) {
      n = int64_t(j.floatValue());
    } else {
      return detail::wrongKind("a whole number", j, err);
    }
    if (n < int64_t(std::numeric_limits<T>::min()) || (n > 0 && uint64_t(n) > uint64_t(std::numeric_limits<T>::max()))) {
      err = cat("number ", n, " out of range");
      return false;
    }
    v = T(n);
    return true;
  }
  static void remap(T&, const RemapTable&) {}
};

// Enumerations: written as their number, read from a number or from a value's name.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  using U = std::underlying_type_t<T>;
  static JSONNode write(const T& v) { return JSONNode(int64_t(v)); }
  static bool read(const JSONNode& j, T& v, LoadContext* ctx, std::string& err) {
    if (j.isString()) {
      std::optional<int64_t> n = enumValueOf(names(), j.stringValue());
      if (!n) return detail::unknownEnumName(j.stringValue(), names(), err);
      v = T(*n);
      return true;
    }
    U u{};
    if (!FieldCodec<U>::read(j, u, ctx, err)) return false;
    v = T(u);
    return true;
  }
  static void remap(T&, const RemapTable&) {}
  static const EnumNameList& names() { return enumNames<T>(); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr FieldKind kind = std::is_same_v<T, float> ? FieldKind::Float : FieldKind::Double;
  static JSONNode write(const T& v) { return JSONNode(v); }
  static bool read(const JSONNode& j, T& v, LoadContext*, std::string& err) {
    if (!j.isNumber()) return detail::wrongKind("a number", j, err);
    const double d = j.isInteger() ? double(j.intValue()) : j.floatValue();
    if (!detail::fitsFloating(d, double(std::numeric_limits<T>::max()), err)) return false;
    v = T(d);
    return true;
  }
  static void remap(T&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static JSONNode write(const std::string& v) { return JSONNode(v); }
  static bool read(const JSONNode& j, std::string& v, LoadContext*, std::string& err) {
    if (j.isNull()) {
      v.clear();
      return true;
    }
    if (!j.isString()) return detail::wrongKind("a text", j, err);
    v = j.stringValue();
    return true;
  }
  static void remap(std::string&, const RemapTable&) {}
};

#define TW_FLOATS_CODEC(Type, Kind, N, ...)                                                  \
  template <>                                                                                \
  struct FieldCodec<Type> {                                                                  \
    static constexpr FieldKind kind = FieldKind::Kind;                                       \
    static JSONNode write(const Type& v) { return detail::writeFloats(&v.x, N); }            \
    static bool read(const JSONNode& j, Type& v, LoadContext*, std::string& err) {           \
      static const char* const names[] = {__VA_ARGS__};                                      \
      return detail::readFloats(j, &v.x, N, names, err);                                     \
    }                                                                                        \
    static void remap(Type&, const RemapTable&) {}                                           \
  };
TW_FLOATS_CODEC(Vector2, Vector2, 2, "x", "y")
TW_FLOATS_CODEC(Vector3, Vector3, 3, "x", "y", "z")
TW_FLOATS_CODEC(Vector4, Vector4, 4, "x", "y", "z", "w")
TW_FLOATS_CODEC(Quaternion, Quaternion, 4, "x", "y", "z", "w")
TW_FLOATS_CODEC(Rect, Rect, 4, "x", "y", "width", "height")
#undef TW_FLOATS_CODEC

// Colours: [r, g, b, a] (a optional), {"r", "g", "b", "a"} or "#RRGGBB[AA]".
template <>
struct FieldCodec<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static JSONNode write(const Color& v) { return detail::writeFloats(&v.r, 4); }
  static bool read(const JSONNode& j, Color& v, LoadContext*, std::string& err);
  static void remap(Color&, const RemapTable&) {}
};

template <>
struct FieldCodec<JSONNode> {
  static constexpr FieldKind kind = FieldKind::Json;
  static JSONNode write(const JSONNode& v) { return v ? v.deepCopy() : JSONNode::null(); }
  static bool read(const JSONNode& j, JSONNode& v, LoadContext*, std::string&) {
    v = j.deepCopy();
    return true;
  }
  static void remap(JSONNode&, const RemapTable&) {}
};

// Handles to objects: a path in scene files ("A/B", "A/B:Type", "/A/B"), {"name", "type"}
// in the JSON transfer, null for none. Written as {"name", "type"}.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Reference;
  static JSONNode write(const Ref<T>& v);
  static bool read(const JSONNode& j, Ref<T>& v, LoadContext* ctx, std::string& err);
  static void remap(Ref<T>& v, const RemapTable& map) {
    if (!v.get()) return;
    if (Object* copy = map.find(v.lifeBlock()->object)) v = Ref<T>::cast(copy);
  }
  static const TypeInfo& (*valueType())() {
    if constexpr (requires { T::staticType(); }) return &T::staticType;
    return nullptr;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  using E = FieldCodec<T>;
  static constexpr FieldKind kind = FieldKind::Array;
  static constexpr FieldKind elementKind = E::kind;
  static JSONNode write(const std::vector<T>& v) {
    JSONNode a = JSONNode::array();
    for (const T& e : v) a.add(E::write(e));
    return a;
  }
  static bool read(const JSONNode& j, std::vector<T>& v, LoadContext* ctx, std::string& err) {
    if (j.isNull()) {
      v.clear();
      return true;
    }
    if (!j.isArray()) return detail::wrongKind("an array", j, err);
    // Sized first so that deferred references keep pointing at stable elements.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!E::read(j.at(i), v[i], ctx, err)) {
        err = cat("[", i, "]: ", err);
        return false;
      }
    }
    return true;
  }
  static void remap(std::vector<T>& v, const RemapTable& map) {
    for (T& e : v) E::remap(e, map);
  }
  static const TypeInfo& (*valueType())() {
    if constexpr (requires { E::valueType(); }) return E::valueType();
    return nullptr;
  }
};

struct PersistentCall;
template <class... A>
class Event;

// Event lists (engine/core/Event.h): scene files write their persistent listeners as
//   [{"target": "Canvas/Button", "component": "Button", "method": "play", "arg": 3}]
// "component" picks a component of the target object by class; without it the call goes to
// the object itself. A remapped copy points its listeners at the copies.
bool readPersistentCalls(const JSONNode& j, std::vector<PersistentCall>& calls, LoadContext* ctx, std::string& err);
JSONNode writePersistentCalls(const std::vector<PersistentCall>& calls);
void remapPersistentCalls(std::vector<PersistentCall>& calls, const RemapTable& map);

template <class... A>
struct FieldCodec<Event<A...>> {
  static constexpr FieldKind kind = FieldKind::Event;
  static JSONNode write(const Event<A...>& v) { return writePersistentCalls(v.persistent); }
  static bool read(const JSONNode& j, Event<A...>& v, LoadContext* ctx, std::string& err) {
    return readPersistentCalls(j, v.persistent, ctx, err);
  }
  static void remap(Event<A...>& v, const RemapTable& map) { remapPersistentCalls(v.persistent, map); }
};

// An event shared by several holders (a view and its queued copies): the same list form. A
// file always gives the holder an event of its own; a copy that points its listeners at the
// copies gets its own event too, so the original's listeners stay as they were.
template <class... A>
struct FieldCodec<std::shared_ptr<Event<A...>>> {
  static constexpr FieldKind kind = FieldKind::Event;
  static JSONNode write(const std::shared_ptr<Event<A...>>& v) {
    return v ? writePersistentCalls(v->persistent) : JSONNode::array();
  }
  static bool read(const JSONNode& j, std::shared_ptr<Event<A...>>& v, LoadContext* ctx, std::string& err) {
    auto fresh = std::make_shared<Event<A...>>();
    if (!readPersistentCalls(j, fresh->persistent, ctx, err)) return false;
    v = std::move(fresh);
    return true;
  }
  static void remap(std::shared_ptr<Event<A...>>& v, const RemapTable& map) {
    if (!v || v->persistent.empty()) return;
    auto copy = std::make_shared<Event<A...>>(*v);
    remapPersistentCalls(copy->persistent, map);
    v = std::move(copy);
  }
};

// A nested registered class held by value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { T::staticType(); } && !std::is_base_of_v<Object, T>>> {
  static constexpr FieldKind kind = FieldKind::Struct;
  static JSONNode write(const T& v);
  static bool read(const JSONNode& j, T& v, LoadContext* ctx, std::string& err);
  static void remap(T& v, const RemapTable& map);
  static const TypeInfo& (*valueType())() { return &T::staticType; }
};

// Struct helpers shared by every registered class (defined in FieldCodec.cpp).
JSONNode writeFields(const TypeInfo& type, const void* self);
bool readFields(const TypeInfo& type, void* self, const JSONNode& j, LoadContext* ctx, std::string& err);
void remapFields(const TypeInfo& type, void* self, const RemapTable& map);

template <class T>
JSONNode FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { T::staticType(); } && !std::is_base_of_v<Object, T>>>::write(const T& v) {
  return writeFields(T::staticType(), &v);
}
template <class T>
bool FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { T::staticType(); } && !std::is_base_of_v<Object, T>>>::read(
    const JSONNode& j, T& v, LoadContext* ctx, std::string& err) {
  if (!j.isObject()) return detail::wrongKind("an object", j, err);
  return readFields(T::staticType(), &v, j, ctx, err);
}
template <class T>
void FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { T::staticType(); } && !std::is_base_of_v<Object, T>>>::remap(
    T& v, const RemapTable& map) {
  remapFields(T::staticType(), &v, map);
}

template <class T>
JSONNode FieldCodec<Ref<T>>::write(const Ref<T>& v) {
  return detail::writeReference(v.get() ? v.lifeBlock()->object : nullptr);
}

template <class T>
bool FieldCodec<Ref<T>>::read(const JSONNode& j, Ref<T>& v, LoadContext* ctx, std::string& err) {
  return detail::readReference(
      j, &v, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
      [](void* ref, Object* o) { *static_cast<Ref<T>*>(ref) = o ? Ref<T>::cast(o) : Ref<T>(); }, ctx, err);
}

}  // namespace engine
