#pragma once
// Small text helpers: building messages without iostreams at the call site.
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace detail {
template <class T>
void appendText(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    out += v;
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
  } else if constexpr (std::is_enum_v<T>) {
    appendText(out, static_cast<std::underlying_type_t<T>>(v));
  } else {
    out += std::string_view(v);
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

}  // namespace engine
