/*
 * Holds the non-template half of the field codecs: reading and writing float groups, object
 * references and colours, and walking the registered fields of a whole object. Readers return
 * false and fill `err` on bad input, and each caller may prefix that text with where it happened.
 * References go through the callbacks `accepts` and `assign`, so one routine serves every handle
 * type, either at once or deferred through the LoadContext.
 */
#include "engine/reflect/FieldCodec.h"

#include <cmath>
#include <limits>

namespace engine {

const char* jsonKindName(const JSONNode& v) {
  if (!v) return "nothing";
  switch (v.kind()) {
    case JSONKind::Null: return "null";
    case JSONKind::Boolean: return "a boolean";
    case JSONKind::Integer: return "a whole number";
    case JSONKind::Float: return "a number";
    case JSONKind::String: return "a text";
    case JSONKind::Array: return "an array";
    case JSONKind::Object: return "an object";
  }
  return "?";
}

namespace detail {

bool wrongKind(const char* expected, const JSONNode& v, std::string& err) {
  err = cat("expected ", expected, ", got ", jsonKindName(v));
  return false;
}

bool unknownEnumName(const std::string& name, const EnumNameList& names, std::string& err) {
  err = names.empty() ? cat("\"", name, "\" is no value: this enumeration is given by number only")
                      : cat("\"", name, "\" is no value (", enumNamesText(names), ")");
  return false;
}

bool fitsFloating(double v, double max, std::string& err) {
  // The size is checked before callers narrow to float: 1e39 is finite as a double but beyond a
  // float's largest, about 3.4e38. A finite value cannot exceed a double's own maximum, so the
  // second message arises only for floats.
  if (std::isfinite(v) && std::abs(v) <= max) return true;
  err = cat("number ", v, std::isfinite(v) ? " does not fit a float" : " is not finite");
  return false;
}

bool readFloats(const JSONNode& v, float* out, int n, const char* const* names, std::string& err) {
  if (v.isArray()) {
    if (int(v.size()) != n) {
      err = cat("expected an array of ", n, " numbers, got ", v.size());
      return false;
    }
    // Numbers are stored as they are read, so if the third of [1, 2, "x"] fails, the first two are
    // already in `out`.
    for (int i = 0; i < n; ++i) {
      JSONNode e = v.at(size_t(i));
      if (!e.isNumber()) return wrongKind("a number", e, err);
      if (!fitsFloating(e.floatValue(), double(std::numeric_limits<float>::max()), err)) return false;
      out[i] = float(e.floatValue());
    }
    return true;
  }
  if (v.isObject()) {
    // Members left out keep their present value: {"y": 5} read into (1, 2, 3) gives (1, 5, 3).
    for (auto& [key, value] : v.members()) {
      int i = 0;
      while (i < n && key != names[i]) ++i;
      if (i == n) {
        err = cat("unknown member \"", key, "\"");
        return false;
      }
      if (!value.isNumber()) return wrongKind("a number", value, err);
      if (!fitsFloating(value.floatValue(), double(std::numeric_limits<float>::max()), err)) return false;
      out[i] = float(value.floatValue());
    }
    return true;
  }
  return wrongKind(cat("an array of ", n, " numbers").c_str(), v, err);
}

JSONNode writeFloats(const float* in, int n) {
  JSONNode a = JSONNode::array();
  for (int i = 0; i < n; ++i) a.add(JSONNode(double(in[i])));
  return a;
}

JSONNode writeReference(const Object* o) {
  if (!o) return JSONNode::null();
  JSONNode j = JSONNode::object();
  j.set("name", JSONNode(objectNameForReference(o)));
  // The object's dynamic type is written, not the handle's declared one, so that reading can ask
  // for the same class again.
  j.set("type", JSONNode(o->type().name()));
  return j;
}

bool readReference(const JSONNode& j, void* ref, AcceptsFn accepts, AssignFn assign, LoadContext* ctx, std::string& err) {
  if (j.isNull()) {
    assign(ref, nullptr);
    return true;
  }
  if (j.isString()) {
    std::string path = j.stringValue();
    std::string typeName;
    // Splits at the last colon: "A/B:Type" gives the path "A/B" and the type "Type"; without a
    // colon the type stays empty.
    if (auto colon = path.rfind(':'); colon != std::string::npos) {
      typeName = path.substr(colon + 1);
      path.resize(colon);
    }
    // Captures by value because it may run after this function has returned; it also takes its own
    // error text. The handle at `ref` must therefore stay at the same address until then.
    auto set = [ref, typeName, accepts, assign](Object* found, std::string& e) {
      Object* o = pickFromSceneObject(found, typeName, accepts);
      if (!o) {
        e = typeName.empty() ? std::string("the object has no component of the field's type")
                             : cat("the object has no component ", typeName, " of the field's type");
        return false;
      }
      assign(ref, o);
      return true;
    };
    if (ctx) {
      // Success here means only that the lookup is queued; whether the path and component exist is
      // not yet known.
      ctx->deferReference(path, set);
      return true;
    }
    Object* found = findSceneObjectByPath(path);
    if (!found) {
      err = cat("no object at ", path);
      return false;
    }
    return set(found, err);
  }
  if (j.isObject()) {
    JSONNode name = j.get("name");
    JSONNode type = j.get("type");
    if (!name.isString()) return wrongKind("a reference {\"name\", \"type\"}", j, err);
    Object* found = findSceneObjectByName(name.stringValue());
    Object* o = found ? pickFromSceneObject(found, type.isString() ? type.stringValue() : std::string(), accepts) : nullptr;
    assign(ref, o);
    return true;  // a reference to something not in the scene reads as none
  }
  return wrongKind("a reference path", j, err);
}

}  // namespace detail

bool FieldCodec<Color>::read(const JSONNode& j, Color& v, LoadContext*, std::string& err) {
  if (j.isString()) {
    auto c = Color::fromHex(j.stringValue());
    if (!c) {
      err = cat("bad colour \"", j.stringValue(), "\"");
      return false;
    }
    v = *c;
    return true;
  }
  static const char* const names[] = {"r", "g", "b", "a"};
  // Three numbers set an opaque colour, so alpha becomes 1 instead of keeping its old value.
  // Reading into a local array first leaves `v` untouched on failure.
  if (j.isArray() && j.size() == 3) {
    float rgb[3];
    if (!detail::readFloats(j, rgb, 3, names, err)) return false;
    v = Color(rgb[0], rgb[1], rgb[2], 1.0f);
    return true;
  }
  return detail::readFloats(j, &v.r, 4, names, err);
}

JSONNode writeFields(const TypeInfo& type, const void* self) {
  JSONNode o = JSONNode::object();
  for (const FieldInfo* f : type.allFields()) {
    // The accessors cast the void pointer straight to the class that registered the field, so it
    // must first be moved to that base's part of the object.
    const void* s = type.upcast(const_cast<void*>(self), *f->owner);
    o.set(f->name, f->get(s));
  }
  return o;
}

bool readFields(const TypeInfo& type, void* self, const JSONNode& j, LoadContext* ctx, std::string& err) {
  // Fields are set in the order of the JSON members; those not mentioned keep their values, and
  // those set before a failure stay set.
  for (auto& [key, value] : j.members()) {
    const FieldInfo* f = type.findField(key);
    if (!f) {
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

void remapFields(const TypeInfo& type, void* self, const RemapTable& map) {
  for (const FieldInfo* f : type.allFields()) f->remap(type.upcast(self, *f->owner), map);
}

}  // namespace engine
