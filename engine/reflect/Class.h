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
  TW_CONCAT(TW_TYPE_METHOD_, TW_IS_VOID(Base))                 \
  static void registerMembers(::engine::ClassBuilder<Class>& r); \
                                                               \
private:

// A root (Base `void`) introduces type(); every other class overrides it, and says so, since
// a class that marks its other overrides must mark this one too. TW_IS_VOID(Base) is 1 for
// the token `void` and 0 for any base that starts with a name ("Behaviour", "engine::Object").
#define TW_TYPE_METHOD_1 \
  virtual const ::engine::TypeInfo& type() const { return staticType(); }
#define TW_TYPE_METHOD_0 \
  const ::engine::TypeInfo& type() const override { return staticType(); }
#define TW_IS_VOID(Base) TW_SECOND_OF(TW_CONCAT(TW_VOID_PROBE_, Base), 0, ~)
#define TW_VOID_PROBE_void ~, 1
#define TW_SECOND_OF(...) TW_SECOND_OF_INNER(__VA_ARGS__)
#define TW_SECOND_OF_INNER(a, b, ...) b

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
