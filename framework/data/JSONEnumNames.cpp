/*
 * Translates enumeration members between name and number using the name list attached to the
 * field; a field without a list gives nullopt.
 */
#include "framework/data/JSONEnumNames.h"

#include "engine/reflect/EnumNames.h"
#include "engine/reflect/TypeInfo.h"

std::optional<int64_t> JSONEnumNames::valueOf(const engine::FieldInfo& field, std::string_view name) {
  const engine::EnumNameList* names = field.enumNames();
  return names ? engine::enumValueOf(*names, name) : std::nullopt;
}

std::optional<std::string> JSONEnumNames::nameOf(const engine::FieldInfo& field, int64_t value) {
  const engine::EnumNameList* names = field.enumNames();
  return names ? engine::enumNameOf(*names, value) : std::nullopt;
}

bool JSONEnumNames::hasNames(const engine::FieldInfo& field) {
  const engine::EnumNameList* names = field.enumNames();
  // An empty list counts as having no names.
  return names && !names->empty();
}
