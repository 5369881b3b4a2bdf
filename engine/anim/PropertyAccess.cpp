/*
 * Reads and writes one component property as up to four floats. Binding finds the field, notes its
 * kind and channel count, and picks one of two routes: direct Transform calls for the local pose,
 * or the field registry with a JSON value that is shaped once and refilled on each write. Reads
 * and writes first check that the component still lives, which also guards the raw pointer kept
 * beside it. Rotations cross this boundary as Euler angles, although they are stored as four
 * quaternion parts.
 */
#include "engine/anim/PropertyAccess.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {


}  // namespace

// Replacing the whole object resets the route, the kind and the scratch value together, so nothing
// of an earlier binding stays behind.
void PropertyAccess::clear() { *this = PropertyAccess(); }

bool PropertyAccess::bind(Component* component, std::string_view property, std::string& error) {
  // Cleared first, so a failed bind leaves the access unbound rather than on its former target.
  clear();
  if (!component) {
    error = "no component";
    return false;
  }
  const TypeInfo& type = component->type();
  const FieldInfo* f = type.findField(property);
  if (!f) {
    error = cat(type.name(), " has no field or property \"", property, "\"");
    return false;
  }
  // Zero channels marks a kind that cannot be driven.
  int n = propertyChannelCount(f->kind);
  if (n == 0) {
    error = cat(type.name(), ".", property, " is not a number, flag, vector, colour or rotation");
    return false;
  }
  _component = component;
  _field = f;
  // The field may be declared in a base class, so the object pointer is converted to the owner
  // type that the field's get and set are called with.
  _self = type.upcast(type.fromObject(component), *f->owner);
  _kind = f->kind;
  _channels = n;
  // Only a Transform takes the direct route; a field called localScale on another class goes
  // through the registry.
  if (dynamic_cast<Transform*>(component)) {
    if (property == "localPosition") _direct = Direct::LocalPosition;
    else if (property == "localRotation") _direct = Direct::LocalRotation;
    else if (property == "localScale") _direct = Direct::LocalScale;
  }
  if (_direct == Direct::None) {
    // The scratch value gets its final shape here, because write only replaces the values inside
    // it and adds no elements.
    switch (_kind) {
      case FieldKind::Bool: _scratch = JSONNode(false); break;
      case FieldKind::Int:
      case FieldKind::Int64: _scratch = JSONNode(int64_t(0)); break;
      case FieldKind::Float:
      case FieldKind::Double: _scratch = JSONNode(0.0); break;
      default: {
        _scratch = JSONNode::array();
        // A quaternion shows three channels but stores four numbers, so its array needs one more
        // slot than n.
        int stored = _kind == FieldKind::Quaternion ? 4 : n;
        for (int i = 0; i < stored; ++i) _scratch.add(JSONNode(0.0));
      }
    }
  }
  return true;
}

bool PropertyAccess::bindFirst(GameObject* object, std::string_view property, bool (*accept)(FieldKind),
                               std::string& error) {
  clear();
  if (!object) {
    error = "no object";
    return false;
  }
  for (auto& c : object->components()) {
    const FieldInfo* f = c->type().findField(property);
    // A component whose property has the wrong kind is passed over, and the search goes on to the
    // next one.
    if (!f || propertyChannelCount(f->kind) == 0 || (accept && !accept(f->kind))) continue;
    return bind(c.get(), property, error);
  }
  error = cat(object->name(), " has no component with a \"", property, "\" property of a fitting kind");
  return false;
}

// Names follow the bound kind: a colour knows "r" but not "x", and a rotation has no "w" since it
// has three channels. Unbound, every name gives -1.
int PropertyAccess::channelIndex(std::string_view name) const {
  if (_kind == FieldKind::Color) {
    static const char* const rgba[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
      if (name == rgba[i]) return i;
    return -1;
  }
  static const char* const xyzw[] = {"x", "y", "z", "w"};
  for (int i = 0; i < _channels; ++i)
    if (name == xyzw[i]) return i;
  return -1;
}

bool PropertyAccess::read(float* out) const {
  Component* c = _component.get();
  if (!c) return false;
  // The three direct cases all fill exactly three floats; rotation is turned into Euler angles
  // first.
  if (_direct != Direct::None) {
    auto* t = static_cast<Transform*>(c);
    Vector3 v = _direct == Direct::LocalPosition ? t->localPosition()
                : _direct == Direct::LocalScale  ? t->localScale()
                                                 : t->localRotation().eulerAngles();
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return true;
  }
  JSONNode v = _field->get(_self);
  switch (_kind) {
    case FieldKind::Bool: out[0] = v.boolValue() ? 1.0f : 0.0f; return true;
    case FieldKind::Int:
    // A float holds whole numbers exactly only up to 2^24, so larger ones may come back rounded.
    case FieldKind::Int64: out[0] = float(v.intValue()); return true;
    case FieldKind::Float:
    case FieldKind::Double: out[0] = float(v.floatValue()); return true;
    case FieldKind::Quaternion: {
      Quaternion q(float(v.at(0).floatValue()), float(v.at(1).floatValue()), float(v.at(2).floatValue()),
                   float(v.at(3).floatValue()));
      Vector3 e = q.eulerAngles();
      out[0] = e.x;
      out[1] = e.y;
      out[2] = e.z;
      return true;
    }
    default:
      for (int i = 0; i < _channels; ++i) out[i] = float(v.at(size_t(i)).floatValue());
      return true;
  }
}

bool PropertyAccess::write(const float* in) {
  Component* c = _component.get();
  if (!c) return false;
  if (_direct != Direct::None) {
    auto* t = static_cast<Transform*>(c);
    Vector3 v(in[0], in[1], in[2]);
    if (_direct == Direct::LocalPosition) t->setLocalPosition(v);
    else if (_direct == Direct::LocalScale) t->setLocalScale(v);
    else t->setLocalRotation(Quaternion::euler(v.x, v.y, v.z));
    return true;
  }
  switch (_kind) {
    // Curves deliver fractions, so a flag turns on from 0.5.
    case FieldKind::Bool: _scratch.setValue(in[0] >= 0.5f); break;
    case FieldKind::Int:
    // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and -2.5 becomes
    // -3.
    case FieldKind::Int64: _scratch.setValue(int64_t(std::lround(in[0]))); break;
    case FieldKind::Float:
    case FieldKind::Double: _scratch.setValue(double(in[0])); break;
    case FieldKind::Quaternion: {
      Quaternion q = Quaternion::euler(in[0], in[1], in[2]);
      // The slots are x, y, z, w, the order in which read takes them out.
      _scratch.at(0).setValue(double(q.x));
      _scratch.at(1).setValue(double(q.y));
      _scratch.at(2).setValue(double(q.z));
      _scratch.at(3).setValue(double(q.w));
      break;
    }
    default:
      for (int i = 0; i < _channels; ++i) _scratch.at(size_t(i)).setValue(double(in[i]));
  }
  // A refused value is logged on each failing write, and the binding stays in place.
  if (!_field->set(_self, _scratch, nullptr, _error)) {
    Log::warning(cat("PropertyAccess: ", c->type().name(), ".", _field->name, ": ", _error));
    return false;
  }
  return true;
}

// Binding uses this as its filter too, so a kind added here also needs handling in the scratch
// setup, read and write. No count may exceed maxChannels, the size of the callers' buffers.
int propertyChannelCount(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
    case FieldKind::Int:
    case FieldKind::Int64:
    case FieldKind::Float:
    case FieldKind::Double: return 1;
    case FieldKind::Vector2: return 2;
    case FieldKind::Vector3:
    case FieldKind::Quaternion: return 3;
    case FieldKind::Vector4:
    case FieldKind::Color: return 4;
    default: return 0;
  }
}

}  // namespace engine
