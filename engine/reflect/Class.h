#pragma once
// Declares a class to the registry. Put TW_CLASS(Class, Base) first in the class body
// (Base is `void` for a root) and TW_REGISTER(Class) { ... } in its .cpp, listing the
// fields and methods that scene files, the JSON transfer and calls by name may use.
// A class that declares TW_CLASS but has no TW_REGISTER fails to link, and components
// can only be added for classes that declare it, so no class slips past the registry.

namespace engine {
class TypeInfo;
template <class T>
class ClassBuilder;
}  // namespace engine

#define TW_CLASS(Class, Base)                                  \
public:                                                        \
  using ThisClass = Class;                                     \
  using Super = Base;                                          \
  static const ::engine::TypeInfo& staticType();               \
  virtual const ::engine::TypeInfo& type() const { return staticType(); } \
  static void registerMembers(::engine::ClassBuilder<Class>& r); \
                                                               \
private:

#define TW_CONCAT_INNER(a, b) a##b
#define TW_CONCAT(a, b) TW_CONCAT_INNER(a, b)

// Registers Class under its own name; the body that follows lists its members.
#define TW_REGISTER(Class) TW_REGISTER_AS(Class, #Class)

// Registers Class under an explicit name (for nested classes such as "ObjectPooler.Pool").
#define TW_REGISTER_AS(Class, Name)                                                   \
  const ::engine::TypeInfo& Class::staticType() {                                     \
    static const ::engine::TypeInfo& info = ::engine::Registry::define<Class>(Name);  \
    return info;                                                                      \
  }                                                                                   \
  static const bool TW_CONCAT(tw_enrolled_, __LINE__) =                               \
      ::engine::Registry::enroll(&Class::staticType);                                 \
  void Class::registerMembers([[maybe_unused]] ::engine::ClassBuilder<Class>& r)
