#pragma once
// Two deep-copy operations for plain registered objects (values, records, views; not scene
// objects, which are copied with their object tree by engine::Instantiate):
//   cloneSerializableObject: the object is written to text in the registry's form (every
//     registered member of its class and of each base, private ones included) and a new object
//     is read back from the text, so nested objects held by value or shared_ptr are new ones
//     (a nested polymorphic object comes back as the class its stored form names);
//   cloneWithReflection: a new object made with the parameterless constructor, then each
//     registered member copied as it is (a shallow copy: shared objects stay shared).
// Both copy the object's own class, also when it is reached through a base. A class that
// cannot be made from nothing (abstract, no parameterless constructor) gives null, logged.
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

class ObjectCloner {
public:
  template <class T>
  static std::shared_ptr<T> cloneSerializableObject(const T& object) {
    return wrap<T>(object, cloneSerialised(object.type(), dynamic_cast<const void*>(&object)));
  }
  template <class T>
  static std::shared_ptr<T> cloneWithReflection(const T& object) {
    return wrap<T>(object, cloneMembers(object.type(), dynamic_cast<const void*>(&object)));
  }

  // `self` points at an instance of `type`; the copy is another instance of it, or null.
  static void* cloneSerialised(const engine::TypeInfo& type, const void* self);
  static void* cloneMembers(const engine::TypeInfo& type, const void* self);

private:
  template <class T>
  static std::shared_ptr<T> wrap(const T& object, void* made) {
    static_assert(!std::is_base_of_v<engine::Object, T>, "scene objects are copied with engine::Instantiate");
    if (!made) return nullptr;
    const engine::TypeInfo* type = &object.type();
    T* t = static_cast<T*>(type->upcast(made, T::staticType()));
    return std::shared_ptr<T>(t, [type, made](T*) { type->destroyInstance(made); });
  }
};
