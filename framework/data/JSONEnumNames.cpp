#include "framework/data/JSONEnumNames.h"

#include <map>

#include "engine/reflect/TypeInfo.h"

namespace {

struct Entry {
  const engine::TypeInfo& (*owner)();
  std::string field;
  JSONEnumNames::Names names;
};

struct Table {
  std::vector<Entry> pending;  // enrolled at static initialisation
  std::map<std::pair<const engine::TypeInfo*, std::string>, JSONEnumNames::Names, std::less<>> byField;
};

Table& table() {
  static Table t;
  return t;
}

const JSONEnumNames::Names* namesOf(const engine::FieldInfo& field) {
  Table& t = table();
  // Resolved on first use: the owner classes may not be defined during static initialisation.
  if (!t.pending.empty()) {
    auto pending = std::move(t.pending);
    t.pending.clear();
    for (auto& e : pending) t.byField[{&e.owner(), e.field}] = std::move(e.names);
  }
  auto it = t.byField.find(std::make_pair(field.owner, field.name));
  return it == t.byField.end() ? nullptr : &it->second;
}

}  // namespace

bool JSONEnumNames::define(const engine::TypeInfo& (*owner)(), std::string field, Names names) {
  table().pending.push_back({owner, std::move(field), std::move(names)});
  return true;
}

std::optional<int64_t> JSONEnumNames::valueOf(const engine::FieldInfo& field, std::string_view name) {
  if (const Names* names = namesOf(field))
    for (auto& [n, v] : *names)
      if (n == name) return v;
  return std::nullopt;
}

std::optional<std::string> JSONEnumNames::nameOf(const engine::FieldInfo& field, int64_t value) {
  if (const Names* names = namesOf(field))
    for (auto& [n, v] : *names)
      if (v == value) return n;
  return std::nullopt;
}
