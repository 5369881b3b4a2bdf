#pragma once
// One analytics parameter value, already as the text that is sent: text unchanged, whole
// numbers as digits, fractions in their shortest decimal form, booleans as "True"/"False",
// enumerations by their value's name. An enumeration takes part when an `enumName(value)`
// function for it is found next to it (returning text). A default-made value, a null C
// string or std::nullopt is missing: its key is left out of the event.
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class AnalyticsValue {
public:
  AnalyticsValue() = default;
  AnalyticsValue(std::nullopt_t) {}
  AnalyticsValue(const char* text) {
    if (text) _text = text;
  }
  AnalyticsValue(std::string_view text) : _text(std::string(text)) {}
  AnalyticsValue(const std::string& text) : _text(text) {}
  AnalyticsValue(const std::optional<std::string>& text) : _text(text) {}
  AnalyticsValue(bool value) : _text(value ? "True" : "False") {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  AnalyticsValue(T value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    _text = std::string(buf, res.ptr);
  }
  template <class E>
    requires(std::is_enum_v<E> && requires(E e) { std::string_view(enumName(e)); })
  AnalyticsValue(E value) : _text(std::string(std::string_view(enumName(value)))) {}

  // The text sent, or nullopt when the value is missing.
  const std::optional<std::string>& text() const { return _text; }

private:
  std::optional<std::string> _text;
};
