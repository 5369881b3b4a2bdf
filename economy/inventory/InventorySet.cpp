/*
 * Gathers the items for a level by asking each inventory's reference catalog, not what is held, so
 * owned items are listed too. Two inventories that share a catalog each contribute its items.
 */
#include "economy/inventory/InventorySet.h"

#include "economy/containers/ItemContainer.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(InventorySet) { r.field("inventories", &InventorySet::inventories); }

std::vector<ItemPtr> InventorySet::getCatalogItemsForLevel(int level) const {
  std::vector<ItemPtr> out;
  for (const Ref<Inventory>& ref : inventories) {
    Inventory* inv = ref.get();
    Catalog* catalog = inv ? inv->_referenceCatalog() : nullptr;
    if (!catalog) continue;
    // The catalog returns a fresh vector, so moving out of it leaves the catalog's own handles
    // intact.
    for (ItemPtr& item : catalog->getItemsAvailableFromLevel(level)) out.push_back(std::move(item));
  }
  return out;
}

std::vector<std::shared_ptr<ItemContainer>> InventorySet::getCatalogItemsInContainersForLevel(int level) const {
  std::vector<std::shared_ptr<ItemContainer>> out;
  for (const Ref<Inventory>& ref : inventories) {
    Inventory* inv = ref.get();
    Catalog* catalog = inv ? inv->_referenceCatalog() : nullptr;
    if (!catalog) continue;
    for (const ItemPtr& item : catalog->getItemsAvailableFromLevel(level)) {
      auto container = std::make_shared<ItemContainer>();
      // The container gets the item's id with its catalog and target inventory, not the prototype
      // itself.
      container->setContent(item->_idOrEmpty(), catalog, inv);
      out.push_back(std::move(container));
    }
  }
  return out;
}
