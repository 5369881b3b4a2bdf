#pragma once
// The one optional argument of a call by name: a message, a delayed call or an event
// listener. Converts to the receiving parameter's type when the call is made.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class Arg {
public:
  using Value = std::variant<std::monostate, bool, int64_t, double, std::string, Ref<Object>>;

  Arg() = default;
  // The plain constructors are out of line: each instantiates a converting constructor of the variant.
  Arg(bool v);
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Arg(I v) : _v(int64_t(v)) {}
  template <class E>
    requires std::is_enum_v<E>
  Arg(E v) : _v(int64_t(v)) {}
  Arg(float v);
  Arg(double v);
  Arg(const char* v);
  Arg(std::string v);
  Arg(std::string_view v);
  template <class T>
    requires std::is_base_of_v<Object, T>
  Arg(T* o) : _v(Ref<Object>(o)) {}
  template <class T>
  Arg(const Ref<T>& r) : _v(r.get() ? Ref<Object>::cast(dynamic_cast<Object*>(r.get())) : Ref<Object>()) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(_v); }
  const Value& value() const { return _v; }

  // The argument as a parameter of type T; nullopt when it does not convert.
  template <class T>
  std::optional<T> as() const;

  // A short description for error lines.
  std::string describe() const;

private:
  Value _v;
};

template <class T>
std::optional<T> Arg::as() const {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    if (auto* b = std::get_if<bool>(&_v)) return *b;
    if (auto* i = std::get_if<int64_t>(&_v)) return *i != 0;
    return std::nullopt;
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    if (auto* i = std::get_if<int64_t>(&_v)) return U(*i);
    if (auto* d = std::get_if<double>(&_v)) return U(int64_t(*d));
    if (auto* b = std::get_if<bool>(&_v)) return U(*b ? 1 : 0);
    return std::nullopt;
  } else if constexpr (std::is_floating_point_v<U>) {
    if (auto* d = std::get_if<double>(&_v)) return U(*d);
    if (auto* i = std::get_if<int64_t>(&_v)) return U(*i);
    return std::nullopt;
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    if (auto* s = std::get_if<std::string>(&_v)) return U(*s);
    return std::nullopt;
  } else if constexpr (std::is_pointer_v<U>) {
    using P = std::remove_pointer_t<U>;
    if (std::holds_alternative<std::monostate>(_v)) return U(nullptr);
    if (auto* r = std::get_if<Ref<Object>>(&_v)) {
      Object* o = r->get();
      if (!o) return U(nullptr);
      if (auto* p = dynamic_cast<P*>(o)) return p;
    }
    return std::nullopt;
  } else {
    static_assert(sizeof(U) == 0, "unsupported argument type for a call by name");
  }
}

}  // namespace engine
