/*
 * Fills placeholders in text in a single pass from left to right, copying what lies between them.
 * Named ones, "${key}", are looked up in a map, while numbered ones, "{0}", index a list of
 * values. Inserted values are not scanned again, so a placeholder inside a value stays as text.
 * The overloads taking key and value pairs load the shared dict and pass it to the map version.
 */
#include "framework/core/StringTemplate.h"

// Shared by the pair overloads, which clear and refill it on each call, so two threads must not
// run them at the same time.
StringTemplate::Replaces StringTemplate::dict;

std::string StringTemplate::fill(std::string_view text, const Replaces& replacements) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find("${", i);
    if (open == std::string_view::npos) break;
    size_t close = text.find('}', open + 2);
    // An opening without a closing brace ends the search, and the rest is copied as it stands.
    if (close == std::string_view::npos) break;
    out.append(text, i, open - i);
    std::string_view key = text.substr(open + 2, close - open - 2);
    // An empty or unknown key leaves its placeholder in the output, braces included.
    auto it = key.empty() ? replacements.end() : replacements.find(key);
    if (it != replacements.end()) out += it->second;
    else out.append(text, open, close - open + 1);
    i = close + 1;
  }
  out.append(text, i);
  return out;
}

std::string StringTemplate::fillNumbered(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    std::string_view number = text.substr(open + 1, close - open - 1);
    // At most three digits are accepted, which keeps stoul from overflowing; "{01}" means the same
    // as "{1}".
    bool digits = !number.empty() && number.size() < 4 &&
                  number.find_first_not_of("0123456789") == std::string_view::npos;
    // Anything that is not a number gets the first index out of range, so one test below rejects
    // both cases.
    size_t index = digits ? size_t(std::stoul(std::string(number))) : values.size();
    if (index >= values.size()) {
      // Not one of ours: keep the brace and look again after it.
      out.append(text, i, open + 1 - i);
      // Moves past the brace only, so in "{a {0}}" the inner "{0}" is still found and filled.
      i = open + 1;
      continue;
    }
    out.append(text, i, open - i);
    out += values.begin()[index];
    i = close + 1;
  }
  out.append(text, i);
  return out;
}

std::string StringTemplate::fill(std::string_view text, std::string_view key1, std::string_view value1) {
  // Clearing drops the keys of the previous call, which would otherwise be filled here too.
  dict.clear();
  dict[std::string(key1)] = std::string(value1);
  return fill(text, dict);
}

std::string StringTemplate::fill(std::string_view text, std::string_view key1, std::string_view value1,
                                 std::string_view key2, std::string_view value2) {
  dict.clear();
  dict[std::string(key1)] = std::string(value1);
  // If both keys are equal, the later value wins.
  dict[std::string(key2)] = std::string(value2);
  return fill(text, dict);
}

std::string StringTemplate::fill(std::string_view text, std::string_view key1, std::string_view value1,
                                 std::string_view key2, std::string_view value2, std::string_view key3,
                                 std::string_view value3) {
  dict.clear();
  dict[std::string(key1)] = std::string(value1);
  dict[std::string(key2)] = std::string(value2);
  dict[std::string(key3)] = std::string(value3);
  return fill(text, dict);
}

std::string StringTemplate::fill(std::string_view text, std::string_view key1, std::string_view value1,
                                 std::string_view key2, std::string_view value2, std::string_view key3,
                                 std::string_view value3, std::string_view key4, std::string_view value4) {
  dict.clear();
  dict[std::string(key1)] = std::string(value1);
  dict[std::string(key2)] = std::string(value2);
  dict[std::string(key3)] = std::string(value3);
  dict[std::string(key4)] = std::string(value4);
  return fill(text, dict);
}

std::string StringTemplate::activateLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks for a backslash followed by the letter n, two characters that become one line break; a
    // lone backslash at the end is copied unchanged.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
