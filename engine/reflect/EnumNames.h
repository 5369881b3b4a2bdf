#pragma once
// The names of an enumeration's values, as its declaration spells them ("REPEATED",
// "POSITIVE"), taken from the compiler's own text of each value, so that every enumeration a
// registered field holds is named without a table to keep in step with the declaration.
// Values numbered 0 to enumNameRange - 1 of enumerations with a fixed underlying type (every
// enum class, and plain ones declared with ": int") are named; others are known by number only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One named value of an enumeration.
struct EnumName {
  std::string name;
  int64_t value = 0;
};
using EnumNameList = std::vector<EnumName>;

// How many values, from 0 up, are looked at for names (flag enumerations up to 1 << 5 fit).
inline constexpr int enumNameRange = 64;

// The number of the value with exactly that name (case-sensitive), or nullopt.
std::optional<int64_t> enumValueOf(const EnumNameList& names, std::string_view name);
// The name of the value, or nullopt when it has none.
std::optional<std::string> enumNameOf(const EnumNameList& names, int64_t value);
// "ONCE, REPEATED", for messages.
std::string enumNamesText(const EnumNameList& names);

namespace detail {

// The compiler's signature of this function, which spells the value out:
//   g++:   "... [with auto V = Timer::Type::REPEATED; ...]", "... [with auto V = (Timer::Type)5; ...]"
//   clang: "... [V = Timer::Type::REPEATED]",                "... [V = (Timer::Type)5]"
template <auto V>
constexpr std::string_view enumValueSignature() {
  return __PRETTY_FUNCTION__;
}

// The value's name in such a signature; empty when the compiler could only give a number.
constexpr std::string_view enumeratorName(std::string_view signature) {
  size_t at = signature.find("V = ");
  if (at == std::string_view::npos) return {};
  std::string_view v = signature.substr(at + 4);
  v = v.substr(0, v.find_first_of(";]"));
  if (v.empty() || v.front() == '(' || v.front() == '-' || (v.front() >= '0' && v.front() <= '9')) return {};
  size_t scope = v.rfind("::");
  return scope == std::string_view::npos ? v : v.substr(scope + 2);
}

// Only such an enumeration can be list-initialised from a number.
template <class E>
concept hasFixedUnderlyingType = requires { E{std::underlying_type_t<E>{}}; };

template <class E, int... I>
constexpr std::array<std::string_view, sizeof...(I)> enumeratorNames(std::integer_sequence<int, I...>) {
  return {enumeratorName(enumValueSignature<static_cast<E>(I)>())...};
}

}  // namespace detail

// Every named value of E in number order, built once.
template <class E>
const EnumNameList& enumNames() {
  static const EnumNameList list = [] {
    EnumNameList out;
    // An enumeration without a fixed underlying type may not hold every number of the range.
    if constexpr (!detail::hasFixedUnderlyingType<E>) return out;
    else {
      static constexpr auto names = detail::enumeratorNames<E>(std::make_integer_sequence<int, enumNameRange>());
      for (int i = 0; i < enumNameRange; ++i)
        if (!names[size_t(i)].empty()) out.push_back({std::string(names[size_t(i)]), i});
      return out;
    }
  }();
  return list;
}

}  // namespace engine
