/*
 * Translates between the names and numbers of an enumeration by scanning the given list from the
 * front, so the first match wins, and an empty list yields nullopt or an empty text.
 */
#include "engine/reflect/EnumNames.h"

namespace engine {

std::optional<int64_t> enumValueOf(const EnumNameList& names, std::string_view name) {
  for (const EnumName& n : names)
    if (n.name == name) return n.value;
  return std::nullopt;
}

std::optional<std::string> enumNameOf(const EnumNameList& names, int64_t value) {
  for (const EnumName& n : names)
    if (n.value == value) return n.name;
  return std::nullopt;
}

std::string enumNamesText(const EnumNameList& names) {
  std::string out;
  for (const EnumName& n : names) {
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  return out;
}

}  // namespace engine
