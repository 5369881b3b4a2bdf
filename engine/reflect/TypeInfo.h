#pragma once
// What the registry knows of one class: its name, base, how to create it, its fields and
// properties in declaration order and its methods callable by name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Arg.h"

namespace engine {

class JSONNode;
class Object;
class TypeInfo;
class LoadContext;
class RemapTable;
struct EnumName;
using EnumNameList = std::vector<EnumName>;

// A callable holding a small, trivially copyable capture (member pointers) and one function
// pointer. The registry keeps four per field and one per method; std::function would make
// every registered member instantiate its whole machinery in the registering unit.
template <class Sig>
class SmallFn;
template <class R, class... A>
class SmallFn<R(A...)> {
public:
  SmallFn() = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFn>)
  SmallFn(F f) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(_capture) &&
                      alignof(F) <= alignof(std::max_align_t),
                  "the capture must be small and trivially copyable");
    ::new (static_cast<void*>(_capture)) F(f);
    _call = [](const void* capture, A... args) -> R { return (*static_cast<const F*>(capture))(static_cast<A>(args)...); };
  }

  R operator()(A... args) const { return _call(_capture, static_cast<A>(args)...); }
  explicit operator bool() const { return _call != nullptr; }

private:
  R (*_call)(const void*, A...) = nullptr;
  alignas(std::max_align_t) unsigned char _capture[32] = {};
};

// The broad kind of a field's value, for readers that convert values themselves.
enum class FieldKind : uint8_t {
  Bool, Int, Int64, Float, Double, String, Enum,
  Vector2, Vector3, Vector4, Quaternion, Color, Rect,
  Reference,  // a handle to an object or component
  Struct,     // a nested registered class held by value
  Array,      // a list of values
  Event,      // an event list with persistent listeners
  Json,       // a raw JSON node
  Other
};

// Marks on a field.
enum FieldFlag : uint32_t {
  FieldScene = 1u << 0,      // set from scene and template files
  FieldTransfer = 1u << 1,   // taken by the reflection JSON transfer
  FieldPrivate = 1u << 2,    // private: not listed for derived classes
  FieldTransferOwn = 1u << 3,  // private to the transfer: derived classes' transfers leave it out
};

struct FieldInfo {
  std::string name;                     // the member's name, as files spell it
  FieldKind kind = FieldKind::Other;    // broad kind of the value
  const TypeInfo* owner = nullptr;      // the class that declares it
  const TypeInfo& (*valueTypeFn)() = nullptr;  // for Struct, Reference and Array of those: the element class
  FieldKind elementKind = FieldKind::Other;  // for Array: the kind of the elements
  const EnumNameList& (*enumNamesFn)() = nullptr;  // for Enum: the names of its values
  uint32_t flags = FieldScene;
  bool isProperty = false;              // a getter/setter pair rather than a stored member

  // `self` below always points at an instance of `owner` (see TypeInfo::upcast).
  SmallFn<JSONNode(const void* self)> get;
  // Sets from JSON; false with `error` filled on a wrong value. `ctx` resolves references
  // (null: resolve at once among the loaded scenes).
  SmallFn<bool(void* self, const JSONNode& value, LoadContext* ctx, std::string& error)> set;
  // Copies the value between two instances, then points handles into a copied tree at the copies.
  SmallFn<void(void* dst, const void* src)> copy;
  SmallFn<void(void* self, const RemapTable& map)> remap;

  bool has(FieldFlag f) const { return (flags & f) != 0; }
  const TypeInfo* valueType() const { return valueTypeFn ? &valueTypeFn() : nullptr; }
  // The names of an enumeration member's values; null when it has none (or is no enumeration).
  const EnumNameList* enumNames() const { return enumNamesFn ? &enumNamesFn() : nullptr; }
};

struct MethodInfo {
  std::string name;    // the name calls use
  const TypeInfo* owner = nullptr;  // the class that declares it
  int argCount = 0;    // 0 or 1
  bool isStatic = false;
  // Calls the method; false when the argument does not convert to the parameter.
  SmallFn<bool(void* self, const Arg& arg)> call;
};

class TypeInfo {
public:
  const std::string& name() const { return _name; }
  const TypeInfo* base() const { return _base ? &_base() : nullptr; }
  // Whether this class is `other` or derives from it.
  bool isA(const TypeInfo& other) const;
  bool isObject() const { return _fromObject != nullptr; }
  // Whether instances can be made from the name (not abstract, has a parameterless constructor).
  bool canCreate() const { return _create != nullptr; }

  // A new instance, or null when the class cannot be created. For object classes use createObject.
  void* create() const { return _create ? _create() : nullptr; }
  void destroyInstance(void* p) const { if (p && _destroy) _destroy(p); }
  std::unique_ptr<Object> createObject() const;
  // The instance pointer of an object of this class (adjusted for this class's layout).
  void* fromObject(Object* o) const { return _fromObject ? _fromObject(o) : nullptr; }
  const void* fromObject(const Object* o) const { return fromObject(const_cast<Object*>(o)); }
  // `self` (an instance of this class) as an instance of the ancestor `target`; null if unrelated.
  void* upcast(void* self, const TypeInfo& target) const;

  // Own fields in declaration order.
  const std::vector<FieldInfo>& ownFields() const { return _fields; }
  // Own fields first, then those of each base in turn, private members of bases excluded.
  const std::vector<const FieldInfo*>& allFields() const;
  const FieldInfo* findField(std::string_view name) const;
  // A method by name, searched in this class and then its bases.
  const MethodInfo* findMethod(std::string_view name) const;

  // Lifecycle callbacks the class overrides (engine use; see Behaviour).
  uint32_t callbacks() const { return _callbacks; }

private:
  template <class T>
  friend class ClassBuilder;
  friend class Registry;

  // Appends a member for ClassBuilder; out of line so that each registered member adds
  // little code to its unit.
  FieldInfo& addField(const char* name, FieldKind kind, FieldKind elementKind, const TypeInfo& (*valueTypeFn)(),
                      bool isProperty);
  MethodInfo& addMethod(const char* name, int argCount, bool isStatic);

  std::string _name;
  const TypeInfo& (*_base)() = nullptr;
  void* (*_create)() = nullptr;
  void (*_destroy)(void*) = nullptr;
  void* (*_fromObject)(Object*) = nullptr;
  void* (*_toBase)(void*) = nullptr;
  uint32_t _callbacks = 0;
  std::vector<FieldInfo> _fields;
  std::vector<MethodInfo> _methods;
  mutable std::vector<const FieldInfo*> _allFields;
  mutable bool _allFieldsBuilt = false;
  mutable std::unordered_map<std::string, const MethodInfo*> _methodIndex;
  mutable bool _methodIndexBuilt = false;
};

}  // namespace engine
