#include "framework/data/JSONTransfer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

namespace {

const char* const JSON_MEMBER = "json";

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A number in the invariant format, the whole text (white space around it aside).
std::optional<double> parseNumber(std::string_view text) {
  std::string_view s = trimmed(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A value converted to a number as the JSON library does: numbers, numeric texts, Booleans.
std::optional<double> toNumber(const JSONNode& v) {
  switch (v.kind()) {
    case JSONKind::Integer: return double(v.intValue());
    case JSONKind::Float: return v.floatValue();
    case JSONKind::Boolean: return v.boolValue() ? 1.0 : 0.0;
    case JSONKind::String: return parseNumber(v.stringValue());
    default: return std::nullopt;
  }
}

// A whole number for an integer member of the given range: Floats round to the nearest, halves
// to even. A number outside the range gives nothing (logged): the member keeps its value.
std::optional<int64_t> toInteger(const JSONNode& v, int64_t lo, int64_t hi, const FieldInfo& f) {
  if (v.isInteger()) {
    int64_t n = v.intValue();
    if (n >= lo && n <= hi) return n;
    Log::warning(cat("JSONTransfer: ", n, " does not fit the member ", f.name, "; left unchanged"));
    return std::nullopt;
  }
  std::optional<double> d = toNumber(v);
  if (!d) return std::nullopt;
  double r = std::nearbyint(*d);
  // The bounds as doubles: hi of int64 rounds up to 2^63, which is already outside.
  if (std::isfinite(r) && r >= double(lo) && r < -double(lo) && r <= double(hi)) return int64_t(r);
  Log::warning(cat("JSONTransfer: ", *d, " does not fit the member ", f.name, "; left unchanged"));
  return std::nullopt;
}

std::optional<bool> toBool(const JSONNode& v) {
  switch (v.kind()) {
    case JSONKind::Boolean: return v.boolValue();
    case JSONKind::Integer: return v.intValue() != 0;
    case JSONKind::Float: return v.floatValue() != 0.0;
    case JSONKind::String:
      if (equalsIgnoringCase(trimmed(v.stringValue()), "true")) return true;
      if (equalsIgnoringCase(trimmed(v.stringValue()), "false")) return false;
      if (auto d = parseNumber(v.stringValue())) return *d != 0.0;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// A reference member to a scene object or component (as opposed to a nested object held by
// shared_ptr, whose value class is no scene class).
bool isSceneReference(const FieldInfo& f, FieldKind kind) {
  if (kind != FieldKind::Reference) return false;
  const TypeInfo* t = f.valueType();
  return !t || t->isObject();
}

// Whether nested objects of the member's value class take part.
bool nestedTransferred(const FieldInfo& f) {
  const TypeInfo* t = f.valueType();
  return t && JSONTransferrable::isMarked(*t);
}

JSONNode structToTransfer(const TypeInfo& type, const JSONNode& raw);
JSONNode structFromTransfer(const TypeInfo& type, const JSONNode& json);

// The written form of one value of a member of the given kind, from the registry's form; an
// empty handle when the member is not transferred.
JSONNode writeValue(const FieldInfo& f, FieldKind kind, const JSONNode& raw) {
  switch (kind) {
    case FieldKind::Bool:
    case FieldKind::Int:
    case FieldKind::Int64:
    case FieldKind::Float:
    case FieldKind::Enum:
    case FieldKind::String:
      return raw;
    case FieldKind::Double:
      return raw.isNumber() ? JSONNode(JSONTransfer::doubleToText(raw.floatValue())) : raw;
    case FieldKind::Json:
      return raw ? raw : JSONNode::null();
    case FieldKind::Reference: {
      if (!raw.isObject()) return JSONNode::null();
      if (!isSceneReference(f, kind)) return nestedTransferred(f) ? raw : JSONNode();
      // The declared class's name, not the referenced component's own class.
      JSONNode ref = JSONNode::object();
      ref.set("name", raw.get("name"));
      ref.set("type", f.valueType() ? JSONNode(f.valueType()->name()) : raw.get("type"));
      return ref;
    }
    case FieldKind::Struct:
      return nestedTransferred(f) ? structToTransfer(*f.valueType(), raw) : JSONNode();
    case FieldKind::Event: {
      JSONNode out = JSONNode::array();
      for (const JSONNode& call : raw.elements()) {
        JSONNode e = JSONNode::object();
        e.set("name", call.get("target"));
        JSONNode component = call.get("component");
        e.set("type", component ? component : JSONNode("GameObject"));
        e.set("method", call.get("method"));
        out.add(e);
      }
      return out;
    }
    case FieldKind::Array: {
      FieldKind ek = f.elementKind;
      bool taken = ek == FieldKind::Float || ek == FieldKind::String ||
                   ((ek == FieldKind::Struct || (ek == FieldKind::Reference && !isSceneReference(f, ek))) && nestedTransferred(f));
      if (!taken) return JSONNode();
      if (ek != FieldKind::Struct) return raw;
      JSONNode out = JSONNode::array();
      for (const JSONNode& e : raw.elements()) out.add(structToTransfer(*f.valueType(), e));
      return out;
    }
    default:
      return JSONNode();  // not transferred
  }
}

// The registry's form to set a member of the given kind to from a transferred value; an empty
// handle leaves the member unchanged.
JSONNode readValue(const FieldInfo& f, FieldKind kind, const JSONNode& v) {
  if (v.isNull()) {
    switch (kind) {
      case FieldKind::Double: return JSONNode(0.0);
      case FieldKind::String:
      case FieldKind::Json:
      case FieldKind::Reference:
        return JSONNode::null();
      case FieldKind::Array:
      case FieldKind::Event:
        return JSONNode::array();
      default: return JSONNode();  // numbers, Booleans, enumerations and values held in place keep theirs
    }
  }
  switch (kind) {
    case FieldKind::Float: {
      auto d = toNumber(v);
      if (d && !(std::abs(*d) <= double(std::numeric_limits<float>::max()))) {
        Log::warning(cat("JSONTransfer: ", *d, " does not fit the member ", f.name, "; left unchanged"));
        return JSONNode();
      }
      return d ? JSONNode(float(*d)) : JSONNode();
    }
    case FieldKind::Int: {
      auto n = toInteger(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), f);
      return n ? JSONNode(*n) : JSONNode();
    }
    case FieldKind::Int64: {
      auto n = toInteger(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), f);
      return n ? JSONNode(*n) : JSONNode();
    }
    case FieldKind::Enum: {
      if (v.isInteger()) return v;
      if (!v.isString()) return JSONNode();
      const EnumNameList* names = f.enumNames();
      if (!names) return v;  // an enumeration with a reader of its own (easing curves) reads its names
      if (auto n = enumValueOf(*names, v.stringValue())) return JSONNode(*n);
      // Data that names a value the game does not have is a mistake worth seeing.
      Log::error(cat("JSONTransfer: ", f.owner->name(), ".", f.name, ": \"", v.stringValue(), "\" is no value (",
                     names->empty() ? std::string("given by number only") : enumNamesText(*names), "); left unchanged"));
      return JSONNode();
    }
    case FieldKind::Double: {
      auto d = JSONTransfer::getDoubleValue(v);
      return d ? JSONNode(*d) : JSONNode();
    }
    case FieldKind::Bool: {
      auto b = toBool(v);
      return b ? JSONNode(*b) : JSONNode();
    }
    case FieldKind::String:
      return v.isString() ? v : JSONNode();
    case FieldKind::Json:
      return v.isObject() ? v : JSONNode();
    case FieldKind::Reference: {
      if (!v.isObject()) return JSONNode();
      if (!isSceneReference(f, kind)) return nestedTransferred(f) ? v : JSONNode();
      JSONNode name = v.get("name");
      JSONNode type = v.get("type");
      const TypeInfo* declared = f.valueType();
      std::string typeName = type.isString() ? type.stringValue() : (declared ? declared->name() : std::string());
      // Data written while the member was declared as a wider class (values once named their
      // commodity a "Behaviour") is looked up as the member's class now.
      if (const TypeInfo* named = declared ? Registry::find(typeName) : nullptr; named && declared->isA(*named))
        typeName = declared->name();
      Object* found = JSONTransfer::findObject(name.isString() ? name.stringValue() : std::string(), typeName);
      if (!found) return JSONNode();
      if (declared && !found->type().isA(*declared)) {
        Log::error(cat("JSONTransfer: Reference Type error ", found->type().name(), " is no ", declared->name(),
                       " for the member ", f.name));
        return JSONNode();
      }
      // The registry resolves the same name and class again when it sets the member.
      JSONNode ref = JSONNode::object();
      ref.set("name", name);
      ref.set("type", JSONNode(found->type().name()));
      return ref;
    }
    case FieldKind::Struct:
      return v.isObject() && nestedTransferred(f) ? structFromTransfer(*f.valueType(), v) : JSONNode();
    case FieldKind::Event: {
      if (!v.isArray()) return JSONNode();
      // The listeners are looked up, none is attached: the member gets an empty event.
      for (const JSONNode& e : v.elements()) {
        if (!e.isObject()) continue;
        JSONNode name = e.get("name"), type = e.get("type"), method = e.get("method");
        Object* target = JSONTransfer::findObject(name.isString() ? name.stringValue() : std::string(),
                                                  type.isString() ? type.stringValue() : std::string());
        if (target && method.isString()) JSONTransfer::findMethod(target->type(), method.stringValue());
      }
      return JSONNode::array();
    }
    case FieldKind::Array: {
      if (!v.isArray()) return JSONNode();
      FieldKind ek = f.elementKind;
      JSONNode out = JSONNode::array();
      if (ek == FieldKind::Float) {
        for (const JSONNode& e : v.elements()) {
          double d = toNumber(e).value_or(0.0);
          out.add(JSONNode(std::abs(d) <= double(std::numeric_limits<float>::max()) ? float(d) : 0.0f));
        }
      } else if (ek == FieldKind::String) {
        for (const JSONNode& e : v.elements()) out.add(e.isString() ? e : JSONNode(""));
      } else if (ek == FieldKind::Reference && !isSceneReference(f, ek) && nestedTransferred(f)) {
        // Each element a new object of its "Type" class, else of the element class.
        for (const JSONNode& e : v.elements()) out.add(e.isObject() ? e : JSONNode::null());
      } else if (ek == FieldKind::Struct && nestedTransferred(f)) {
        for (const JSONNode& e : v.elements())
          out.add(e.isObject() ? structFromTransfer(*f.valueType(), e) : JSONNode::object());
      } else {
        return JSONNode();  // arrays of other elements are not transferred
      }
      return out;
    }
    default:
      return JSONNode();  // not transferred
  }
}

// The member that holds the whole record read is that record, not one of its keys: written
// back as a key, each read and write would nest the record once more.
bool isRecordMember(const FieldInfo& f) { return f.name == JSON_MEMBER && f.kind == FieldKind::Json; }

JSONNode structToTransfer(const TypeInfo& type, const JSONNode& raw) {
  JSONNode out = JSONNode::object();
  for (const FieldInfo* f : JSONTransfer::getProperties(type)) {
    if (isRecordMember(*f)) continue;
    JSONNode w = writeValue(*f, f->kind, raw.get(f->name));
    if (w) out.set(f->name, w);
  }
  return out;
}

// Values held in place have no object of their own to call back on; their members are
// gathered into the registry's form and set together.
JSONNode structFromTransfer(const TypeInfo& type, const JSONNode& json) {
  JSONNode out = JSONNode::object();
  for (const FieldInfo* f : JSONTransfer::getProperties(type)) {
    JSONNode r;
    if (isRecordMember(*f)) r = json;
    else if (json.has(f->name)) r = readValue(*f, f->kind, json.get(f->name));
    if (r) out.set(f->name, r);
  }
  return out;
}

}  // namespace

JSONNode JSONTransfer::objectToJSON(const TypeInfo& type, const void* self) {
  JSONNode out = JSONNode::object();
  if (!self) return out;
  for (const FieldInfo* f : getProperties(type)) {
    if (isRecordMember(*f)) continue;
    const void* s = type.upcast(const_cast<void*>(self), *f->owner);
    JSONNode w = writeValue(*f, f->kind, f->get(s));
    if (w) out.set(f->name, w);
  }
  return out;
}

void JSONTransfer::JSONToObject(const JSONNode& json, const TypeInfo* type, void* self) {
  if (!type || !self) {
    Log::error(cat("JSONTransfer: Object is null, this value cannot be placed...", json ? json.toJSON() : std::string("null")));
    return;
  }
  if (!json.isObject()) {
    Log::error(cat("JSONTransfer: ", type->name(), " cannot be read from ", jsonKindName(json.kind())));
    return;
  }
  for (const FieldInfo* f : getProperties(*type)) {
    JSONNode r;
    if (isRecordMember(*f)) r = json;
    else if (json.has(f->name)) r = readValue(*f, f->kind, json.get(f->name));
    if (!r) continue;
    std::string error;
    if (!f->set(type->upcast(self, *f->owner), r, nullptr, error))
      Log::error(cat("JSONTransfer: ", type->name(), ".", f->name, ": ", error));
  }
  const MethodInfo* done = type->findMethod("onJSONTransferComplete");
  if (done && done->argCount == 0 && !done->isStatic) done->call(type->upcast(self, *done->owner), Arg());
}

const std::vector<const FieldInfo*>& JSONTransfer::getProperties(const TypeInfo& type) {
  // Transfers run on the main thread only; the member lists never change once registered.
  static std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> cache;
  auto it = cache.find(&type);
  if (it != cache.end()) return it->second;
  std::vector<const FieldInfo*> members;
  // A member private to the transfer takes part for the class that declares it only.
  auto taken = [&type](const FieldInfo* f) {
    return f->has(FieldTransfer) && (!f->has(FieldTransferOwn) || f->owner == &type);
  };
  for (const FieldInfo* f : type.allFields())
    if (taken(f) && !f->isProperty) members.push_back(f);
  for (const FieldInfo* f : type.allFields())
    if (taken(f) && f->isProperty) members.push_back(f);
  return cache.emplace(&type, std::move(members)).first->second;
}

bool JSONTransfer::isTransferrableObject(const TypeInfo& type) { return JSONTransferrable::isMarked(type); }

std::optional<double> JSONTransfer::getDoubleValue(const JSONNode& value) {
  switch (value.kind()) {
    case JSONKind::String: {
      auto d = parseNumber(value.stringValue());
      if (!d) Log::warning(cat("JSONTransfer: \"", value.stringValue(), "\" is no number"));
      return d;
    }
    case JSONKind::Integer: return double(value.intValue());
    case JSONKind::Float: return value.floatValue();
    default: return 0.0;
  }
}

std::string JSONTransfer::doubleToText(double value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

bool JSONTransfer::readSceneMembers(const TypeInfo& type, void* self, const JSONNode& json, LoadContext* ctx,
                                    std::string& err) {
  for (auto& [key, value] : json.members()) {
    if (key == "Type") continue;
    const FieldInfo* f = type.findField(key);
    if (!f || !f->has(FieldScene)) {
      err = cat("unknown field ", type.name(), ".", key);
      return false;
    }
    std::string e;
    if (!f->set(type.upcast(self, *f->owner), value, ctx, e)) {
      err = cat(type.name(), ".", key, ": ", e);
      return false;
    }
  }
  return true;
}

const TypeInfo& JSONTransfer::getObjectType(const TypeInfo& declared, const JSONNode& json) {
  if (!json.isObject() || !json.has("Type")) return declared;
  JSONNode t = json.get("Type");
  std::string name = t.isString() ? t.stringValue() : std::string();
  const TypeInfo* found = name.empty() ? nullptr : Registry::find(name);
  if (!found) {
    Log::error(cat("JSONTransfer: Could not find Type: ", name));
    return declared;
  }
  if (!found->isA(declared) || !isTransferrableObject(*found)) {
    Log::error(cat("JSONTransfer: Type ", name, " is not a transferable ", declared.name(), "; using ", declared.name()));
    return declared;
  }
  return *found;
}

Object* JSONTransfer::findObject(std::string_view name, std::string_view typeName) {
  GameObject* g = engine::findObject(name);
  if (!g || g->name() != name) {
    Log::error(cat("JSONTransfer: Reference Name error ", name, " cannot be found"));
    return nullptr;
  }
  Object* o = pickFromSceneObject(g, typeName, [](Object*) { return true; });
  if (!o) {
    Log::error(cat("JSONTransfer: Reference Type error cannot find ", typeName, " from ", g->path()));
    return nullptr;
  }
  return o;
}

const MethodInfo* JSONTransfer::findMethod(const TypeInfo& type, std::string_view method) {
  const MethodInfo* m = type.findMethod(method);
  if (!m) Log::error(cat("JSONTransfer: Method could not be found ", method));
  return m;
}

void* JSONTransfer::createInstance(const TypeInfo& type) {
  void* made = type.create();
  if (!made) Log::error(cat("JSONTransfer: cannot create an object of ", type.name()));
  return made;
}
