#pragma once
// The registration table: one entry per class, built from the TW_REGISTER bodies. It serves
// scene files, the reflection JSON transfer, calls and messages by method name and the
// persistent listeners of event lists.
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Registry {
public:
  // The class registered under the name, or null.
  static const TypeInfo* find(std::string_view name);
  // Every registered class, in no particular order.
  static std::vector<const TypeInfo*> all();
  // Problems found while indexing the classes (duplicate names); empty when sound.
  static std::vector<std::string> problems();

  // Calls a method by name on an object; `found` tells whether the object has the method.
  // Returns false when the method is missing or the argument does not convert.
  static bool call(Object* object, std::string_view method, const Arg& arg = {}, bool* found = nullptr);

  // Used by TW_REGISTER.
  static bool enroll(const TypeInfo& (*typeFn)());
  template <class T>
  static const TypeInfo& define(const char* name);

private:
  static TypeInfo& newType();
};

template <class T>
const TypeInfo& Registry::define(const char* name) {
  static_assert(std::is_same_v<typename T::ThisClass, T>, "the class must declare TW_CLASS itself");
  TypeInfo& info = newType();
  info._name = name;
  if constexpr (!std::is_void_v<typename T::Super>) {
    using B = typename T::Super;
    static_assert(std::is_base_of_v<B, T>, "TW_CLASS names a base the class does not derive from");
    info._base = &B::staticType;
    info._toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
  }
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info._create = []() -> void* { return new T(); };
  }
  info._destroy = [](void* p) { delete static_cast<T*>(p); };
  if constexpr (std::is_base_of_v<Object, T>) {
    info._fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
  }
  if constexpr (requires { T::template lifecycleCallbacks<T>(); }) {
    info._callbacks = T::template lifecycleCallbacks<T>();
  }
  ClassBuilder<T> builder(info);
  T::registerMembers(builder);
  return info;
}

}  // namespace engine
