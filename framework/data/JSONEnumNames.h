#pragma once
// Names of the values of transferred enumeration members, so that JSON data may give an
// enumeration by name as well as by number. The registry keeps enumerations as numbers only;
// a class lists the names of each enum member in its .cpp:
//   TW_ENUM_NAMES(Timer, "type", {{"ONCE", 0}, {"REPEATED", 1}});
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reflect/Class.h"

namespace engine {
class TypeInfo;
struct FieldInfo;
}  // namespace engine

class JSONEnumNames {
public:
  using Names = std::vector<std::pair<std::string, int64_t>>;

  // Used by TW_ENUM_NAMES.
  static bool define(const engine::TypeInfo& (*owner)(), std::string field, Names names);
  // The number of the value with exactly that name (case-sensitive); nullopt when the member
  // has no names or none matches.
  static std::optional<int64_t> valueOf(const engine::FieldInfo& field, std::string_view name);
  // The name of the number; nullopt when unnamed.
  static std::optional<std::string> nameOf(const engine::FieldInfo& field, int64_t value);
};

#define TW_ENUM_NAMES(Class, field, ...)                                                           \
  static const bool TW_CONCAT(tw_enum_names_, __LINE__) =                                          \
      ::JSONEnumNames::define(&Class::staticType, field, ::JSONEnumNames::Names(__VA_ARGS__))
