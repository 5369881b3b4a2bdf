/*
 * Answers questions about a class by walking its chain of bases, and stores its members.
 * Registration appends fields and methods first; the first lookup then caches pointers into those
 * vectors. Members must therefore be complete by then, here and in the bases: a later one would be
 * missing from the cache and could leave its pointers dangling.
 */
#include "engine/reflect/TypeInfo.h"

#include "engine/core/Object.h"

namespace engine {

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

std::unique_ptr<Object> TypeInfo::createObject() const {
  if (!_create || !_fromObject) return nullptr;
  void* p = _create();
  // The instance pointer is of this class; find its Object base through the cast chain.
  const TypeInfo* objectType = &Object::staticType();
  // The cast from void* is valid only because upcast() has already moved the pointer to the Object
  // part.
  return std::unique_ptr<Object>(static_cast<Object*>(upcast(p, *objectType)));
}

void* TypeInfo::upcast(void* self, const TypeInfo& target) const {
  const TypeInfo* t = this;
  while (t && t != &target) {
    if (!t->_toBase) return nullptr;
    // A step can shift the address when the base is not first in the layout, so the casts run one
    // class at a time.
    self = t->_toBase(self);
    t = t->base();
  }
  return t ? self : nullptr;
}

FieldInfo& TypeInfo::addField(const char* name, FieldKind kind, FieldKind elementKind, const TypeInfo& (*valueTypeFn)(),
                              bool isProperty) {
  FieldInfo& f = _fields.emplace_back();
  f.name = name;
  f.owner = this;
  f.kind = kind;
  f.elementKind = elementKind;
  f.valueTypeFn = valueTypeFn;
  f.isProperty = isProperty;
  // The reference holds only until the next addField(), which may reallocate the vector.
  return f;
}

MethodInfo& TypeInfo::addMethod(const char* name, int argCount, bool isStatic) {
  MethodInfo& m = _methods.emplace_back();
  m.name = name;
  m.owner = this;
  m.argCount = argCount;
  m.isStatic = isStatic;
  return m;
}

const std::vector<const FieldInfo*>& TypeInfo::allFields() const {
  if (!_allFieldsBuilt) {
    _allFields.clear();
    for (auto& f : _fields) _allFields.push_back(&f);
    for (const TypeInfo* b = base(); b; b = b->base())
      for (auto& f : b->_fields)
        if (!f.has(FieldPrivate)) _allFields.push_back(&f);
    _allFieldsBuilt = true;
  }
  return _allFields;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
  // Own fields come first in the list, so a derived field hides a base field of the same name.
  for (const FieldInfo* f : allFields())
    if (f->name == name) return f;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view name) const {
  if (!_methodIndexBuilt) {
    // Bases first so that a derived class's method of the same name wins.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      for (auto& m : (*it)->_methods) _methodIndex[m.name] = &m;
    _methodIndexBuilt = true;
  }
  auto it = _methodIndex.find(std::string(name));
  return it == _methodIndex.end() ? nullptr : it->second;
}

}  // namespace engine
