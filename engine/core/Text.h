#pragma once
// Small text helpers: building messages without iostreams at the call site.
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace detail {
// Out of line so that each combination of parts cat() is called with stays a few calls.
void appendView(std::string& out, std::string_view v);
void appendNumber(std::string& out, long long v);
void appendNumber(std::string& out, unsigned long long v);
void appendNumber(std::string& out, float v);
void appendNumber(std::string& out, double v);
void appendNumber(std::string& out, long double v);

template <class T>
void appendText(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    appendView(out, v ? "true" : "false");
  } else if constexpr (std::is_same_v<T, char>) {
    out += v;
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    appendNumber(out, static_cast<long long>(v));
  } else if constexpr (std::is_integral_v<T>) {
    appendNumber(out, static_cast<unsigned long long>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    appendNumber(out, v);
  } else if constexpr (std::is_enum_v<T>) {
    appendText(out, static_cast<std::underlying_type_t<T>>(v));
  } else {
    appendView(out, std::string_view(v));
  }
}
}  // namespace detail

// Concatenates texts and numbers: cat("Timers: ", n, " removed"). Numbers print locale-free, shortest form.
template <class... A>
std::string cat(const A&... parts) {
  std::string out;
  (detail::appendText(out, parts), ...);
  return out;
}

// Whether text begins with prefix, ASCII letters compared without case; prefix is lowercase.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace engine
