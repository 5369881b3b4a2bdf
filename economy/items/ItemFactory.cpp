/*
 * Maps the class name in a catalog record to a creation function through a fixed table and calls
 * it. A new item class needs an entry in that table, since being registered for reflection is not
 * enough; the registry only decides which error is logged.
 */
#include "economy/items/ItemFactory.h"

#include <array>
#include <utility>

#include "economy/containers/ItemContainerItem.h"
#include "economy/items/ItemModifier.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

namespace {

// The item classes a record may name.
const std::array<std::pair<std::string_view, ItemFactory::CreateFn>, 4> kCreators{{
    {"Item", &Item::createPrototype},
    {"ItemModifier", &ItemModifier::createPrototype},
    {"ItemContainerItem", &ItemContainerItem::createPrototype},
    {"LeveledValueItem", &LeveledValueItem::createPrototype},
}};

}  // namespace

ItemFactory::CreateFn ItemFactory::creatorFor(std::string_view typeName) {
  for (const auto& [name, fn] : kCreators)
    if (name == typeName) return fn;
  return nullptr;
}

std::vector<std::string_view> ItemFactory::typeNames() {
  std::vector<std::string_view> out;
  // The views point at the string literals of the table, so they outlive the returned vector.
  for (const auto& entry : kCreators) out.push_back(entry.first);
  return out;
}

ItemPtr ItemFactory::createPrototype(JSONNode record) {
  std::string typeName = "Item";
  // A missing or non-text "Type" leaves "Item" in place. A record that is not an object also
  // becomes a plain Item, whose setDataTo substitutes an empty object and logs the missing id.
  if (record.isObject())
    if (JSONNode t = record.get("Type"); t.isString()) typeName = t.stringValue();
  if (CreateFn fn = creatorFor(typeName)) return fn(std::move(record));
  if (Registry::find(typeName))
    Log::error(cat("ItemFactory: Class ", typeName, " does not contain static method 'createPrototype' please add that."));
  else
    Log::error(cat("ItemFactory: Class ", typeName, " not found for item record ", record.toJSON()));
  return nullptr;
}
