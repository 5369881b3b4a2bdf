#pragma once
// The builder that TW_REGISTER bodies use: r.field("power", &Spring::power).transfer();
// r.property("amount", &Commodity::getAmount, &Commodity::setAmount); r.method("reset", &Obstacle::reset).
#include <functional>
#include <string>
#include <type_traits>

#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace detail {
template <class F>
struct MemberFn;
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr int arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) noexcept> : MemberFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const noexcept> : MemberFn<R (C::*)(A...)> {};

template <class F>
struct FreeFn;
template <class R, class... A>
struct FreeFn<R (*)(A...)> {
  using Args = std::tuple<A...>;
  static constexpr int arity = sizeof...(A);
};

template <class Codec>
constexpr auto valueTypeOf() {
  if constexpr (requires { Codec::valueType(); }) return Codec::valueType();
  else return static_cast<const TypeInfo& (*)()>(nullptr);
}
template <class Codec>
constexpr auto enumNamesOf() {
  if constexpr (requires { Codec::names(); }) return &Codec::names;
  else return static_cast<const EnumNameList& (*)()>(nullptr);
}
template <class Codec>
constexpr FieldKind elementKindOf() {
  if constexpr (requires { Codec::elementKind; }) return Codec::elementKind;
  else return FieldKind::Other;
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
  explicit ClassBuilder(TypeInfo& info) : _info(info) {}

  // Adjusts the field last added.
  class FieldRef {
  public:
    FieldRef(TypeInfo& info, size_t index) : _info(info), _index(index) {}
    // Taken by the reflection JSON transfer.
    FieldRef& transfer() { return flag(FieldTransfer, true); }
    // Not set from scene files.
    FieldRef& notScene() { return flag(FieldScene, false); }
    // A private member: not listed among the fields of derived classes.
    FieldRef& privateMember() { return flag(FieldPrivate, true); }
    // Private for the transfer only: the transfers of derived classes leave it out, while their
    // scene files still set it and their copies still copy it.
    FieldRef& privateInTransfer() { return flag(FieldTransferOwn, true); }

  private:
    FieldRef& flag(FieldFlag f, bool on) {
      auto& fl = _info._fields[_index].flags;
      fl = on ? (fl | f) : (fl & ~uint32_t(f));
      return *this;
    }
    TypeInfo& _info;
    size_t _index;
  };

  template <class M>
  FieldRef field(const char* name, M T::*member) {
    using C = FieldCodec<M>;
    FieldInfo& f = _info.addField(name, C::kind, detail::elementKindOf<C>(), detail::valueTypeOf<C>(), false);
    f.enumNamesFn = detail::enumNamesOf<C>();
    f.get = [member](const void* self) { return C::write(static_cast<const T*>(self)->*member); };
    f.set = [member](void* self, const JSONNode& v, LoadContext* ctx, std::string& err) {
      return C::read(v, static_cast<T*>(self)->*member, ctx, err);
    };
    if constexpr (std::is_copy_assignable_v<M>) {
      f.copy = [member](void* dst, const void* src) { static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member; };
    }
    f.remap = [member](void* self, const RemapTable& map) { C::remap(static_cast<T*>(self)->*member, map); };
    return last();
  }

  // A handle member of a base class declared again as a handle to U, a subclass of what the
  // base holds (a value of the economy holds a commodity where the framework's value holds any
  // behaviour): files name U as its class and it takes only objects of U. The base registers
  // the member as private, so that this declaration stands in its place for this class and
  // those below.
  template <class U, class B, class Base>
  FieldRef reference(const char* name, Ref<B> Base::*member) {
    static_assert(std::is_base_of_v<B, U> && std::is_base_of_v<Base, T>, "a narrower handle to a base's member");
    using C = FieldCodec<Ref<B>>;
    FieldInfo& f = _info.addField(name, FieldKind::Reference, FieldKind::Other, &U::staticType, false);
    f.get = [member](const void* self) { return C::write(static_cast<const T*>(self)->*member); };
    f.set = [member](void* self, const JSONNode& v, LoadContext* ctx, std::string& err) {
      return detail::readReference(
          v, &(static_cast<T*>(self)->*member), [](Object* o) { return dynamic_cast<U*>(o) != nullptr; },
          [](void* ref, Object* o) { *static_cast<Ref<B>*>(ref) = o ? Ref<B>::cast(o) : Ref<B>(); }, ctx, err);
    };
    f.copy = [member](void* dst, const void* src) { static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member; };
    f.remap = [member](void* self, const RemapTable& map) { C::remap(static_cast<T*>(self)->*member, map); };
    return last();
  }

  // A property: a getter `V get() const` and a setter `void set(V)`.
  template <class G, class S>
  FieldRef property(const char* name, G getter, S setter) {
    using V = std::remove_cvref_t<decltype((std::declval<const T&>().*getter)())>;
    using C = FieldCodec<V>;
    FieldInfo& f = _info.addField(name, C::kind, detail::elementKindOf<C>(), detail::valueTypeOf<C>(), true);
    f.enumNamesFn = detail::enumNamesOf<C>();
    f.get = [getter](const void* self) { return C::write((static_cast<const T*>(self)->*getter)()); };
    f.set = [getter, setter](void* self, const JSONNode& j, LoadContext* ctx, std::string& err) {
      V v = (static_cast<const T*>(self)->*getter)();
      if (!C::read(j, v, ctx, err)) return false;
      (static_cast<T*>(self)->*setter)(v);
      return true;
    };
    f.copy = [getter, setter](void* dst, const void* src) {
      (static_cast<T*>(dst)->*setter)((static_cast<const T*>(src)->*getter)());
    };
    f.remap = [](void*, const RemapTable&) {};
    return last();
  }

  // A method callable by name: a member function or a static function with zero or one parameter.
  template <class F>
  ClassBuilder& method(const char* name, F fn) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      using Tr = detail::MemberFn<F>;
      static_assert(Tr::arity <= 1, "methods called by name take zero or one argument");
      MethodInfo& m = _info.addMethod(name, Tr::arity, false);
      m.call = [fn](void* self, const Arg& arg) -> bool {
        T* obj = static_cast<T*>(self);
        if constexpr (Tr::arity == 0) {
          (obj->*fn)();
          return true;
        } else {
          using P = std::tuple_element_t<0, typename Tr::Args>;
          auto v = arg.as<std::remove_cvref_t<P>>();
          if (!v) return false;
          (obj->*fn)(*v);
          return true;
        }
      };
    } else {
      using Tr = detail::FreeFn<F>;
      static_assert(Tr::arity <= 1, "methods called by name take zero or one argument");
      MethodInfo& m = _info.addMethod(name, Tr::arity, true);
      m.call = [fn](void*, const Arg& arg) -> bool {
        if constexpr (Tr::arity == 0) {
          fn();
          return true;
        } else {
          using P = std::tuple_element_t<0, typename Tr::Args>;
          auto v = arg.as<std::remove_cvref_t<P>>();
          if (!v) return false;
          fn(*v);
          return true;
        }
      };
    }
    return *this;
  }

private:
  FieldRef last() { return FieldRef(_info, _info._fields.size() - 1); }
  TypeInfo& _info;
};

}  // namespace engine
