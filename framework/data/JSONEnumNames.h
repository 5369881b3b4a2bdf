#pragma once
// Names of the values of enumeration members, so that JSON data may give an enumeration by
// name ("REPEATED") as well as by number. Every enumeration member registered for the transfer
// or for scene files has them: the registry takes them from the enumeration's declaration
// (engine/reflect/EnumNames.h), so no class keeps a table of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct FieldInfo;
}  // namespace engine

class JSONEnumNames {
public:
  // The number of the value with exactly that name (case-sensitive); nullopt when the member
  // is no named enumeration or no value has the name.
  static std::optional<int64_t> valueOf(const engine::FieldInfo& field, std::string_view name);
  // The name of the number; nullopt when unnamed.
  static std::optional<std::string> nameOf(const engine::FieldInfo& field, int64_t value);
  // Whether the member's values have names.
  static bool hasNames(const engine::FieldInfo& field);
};
