#include "economy/inventory/Catalog.h"

#include "economy/items/ItemFactory.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Catalog) {
  r.field("unit", &Catalog::unit);
  r.method("reload", &Catalog::reload);
}

void Catalog::readFromLocalStorage() {
  items.clear();
  // The plain read first, so a document that was never found can be told from an empty one.
  JSONComponent::readFromLocalStorage();
  _readOk = json.isObject() && !itemRootName.empty() && json.get(itemRootName).isArray();
  jsonItems = getItemArrayJSONObject(!requireFile);
  mergeDefaultFieldsIfNeeded();
  if (!jsonItems.isArray()) return;
  items.reserve(jsonItems.size());
  for (const JSONNode& record : jsonItems.elements()) {
    if (!record.isObject()) continue;
    ItemPtr prototype = ItemFactory::createPrototype(record);
    // A record without id cannot be looked up; it was logged when read.
    if (prototype && prototype->_id()) items.push_back(std::move(prototype));
  }
}

void Catalog::reload() {
  items.clear();
  readFromLocalStorage();
}

std::vector<ItemPtr> Catalog::getItemsAvailableFromLevel(int level) const {
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : items)
    if (item && item->_availableFromLevel() == level) out.push_back(item);
  return out;
}
