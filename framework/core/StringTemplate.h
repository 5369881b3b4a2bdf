#pragma once
// Text templates with placeholders written as a dollar sign and a key in braces, as in
// "placement_${id}". Filling replaces the placeholders of the given keys; others stay as written,
// and a filled value is never filled again.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

class StringTemplate {
public:
  // Values by key.
  using Replaces = std::map<std::string, std::string, std::less<>>;

  static std::string fill(std::string_view text, const Replaces& replacements);
  // Through the shared dict, which is cleared first. A key given twice keeps its last value.
  static std::string fill(std::string_view text, std::string_view key1, std::string_view value1);
  static std::string fill(std::string_view text, std::string_view key1, std::string_view value1, std::string_view key2,
                          std::string_view value2);
  static std::string fill(std::string_view text, std::string_view key1, std::string_view value1, std::string_view key2,
                          std::string_view value2, std::string_view key3, std::string_view value3);
  static std::string fill(std::string_view text, std::string_view key1, std::string_view value1, std::string_view key2,
                          std::string_view value2, std::string_view key3, std::string_view value3,
                          std::string_view key4, std::string_view value4);
  // Numbered placeholders, as in "Claim {0} now!": "{i}" takes values[i]; a number without a
  // value stays as written, and a filled value is never filled again.
  static std::string fillNumbered(std::string_view text, std::initializer_list<std::string_view> values);
  // Every backslash followed by n becomes a line break.
  static std::string activateLineBreaks(std::string_view text);

  // The dictionary the short fill forms use.
  static Replaces dict;
};
