/*
 * Keeps one active item for each configured pair of catalog and inventory. Calls that name an
 * inventory or catalog go through pairFor to the first matching pair, which answers with its
 * remembered activeItem or resolves one from the stored id, the defaults or a newly added default.
 * With checkOnStart set, start resolves the pairs up front; otherwise the first query does. Only
 * setActiveItem writes the preference, so a fallback found by resolving never replaces the stored
 * choice.
 */
#include "economy/inventory/ItemsActivator.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ItemsActivator) {
  r.field("itemTypes", &ItemsActivator::itemTypes);
  r.field("checkOnStart", &ItemsActivator::checkOnStart);
}

TW_REGISTER_AS(ItemsActivator::ActiveItemType, "ItemsActivator.ActiveItemType") {
  r.field("catalog", &ItemsActivator::ActiveItemType::catalog);
  r.field("inventory", &ItemsActivator::ActiveItemType::inventory);
  r.field("hasToBeInInventory", &ItemsActivator::ActiveItemType::hasToBeInInventory);
  r.field("hasToBeInCatalog", &ItemsActivator::ActiveItemType::hasToBeInCatalog);
  r.field("addDefaultIfNotFound", &ItemsActivator::ActiveItemType::addDefaultIfNotFound);
  r.field("persistenceKey", &ItemsActivator::ActiveItemType::persistenceKey);
  r.field("defaultIds", &ItemsActivator::ActiveItemType::defaultIds);
}

// --- ActiveItemType ---

std::string ItemsActivator::ActiveItemType::catalogName() const {
  return catalog.get() ? catalog.get()->name() : std::string("(none)");
}

std::string ItemsActivator::ActiveItemType::inventoryName() const {
  return inventory.get() ? inventory.get()->name() : std::string("(none)");
}

bool ItemsActivator::ActiveItemType::checkAvailabilityFor(std::string_view id) const {
  // A required source that is not assigned fails its check. With both flags off every id passes,
  // even one that neither source knows, so getItemForID can still return null afterwards.
  if (hasToBeInCatalog && !(catalog.get() && catalog.get()->hasItemWithId(id))) return false;
  if (hasToBeInInventory && !(inventory.get() && inventory.get()->hasItemWithId(id))) return false;
  return true;
}

ItemPtr ItemsActivator::ActiveItemType::getItemForID(std::string_view id) const {
  // The inventory is consulted only when holding is required; with that flag off the result is the
  // catalog's item even if the player holds one with the same id.
  if (hasToBeInInventory && inventory.get())
    if (ItemPtr held = inventory.get()->getItemWithId(id)) return held;
  return catalog.get() ? catalog.get()->getItemWithId(id) : nullptr;
}

ItemPtr ItemsActivator::ActiveItemType::getIfAvailable(std::string_view id) const {
  if (id.empty() || !checkAvailabilityFor(id)) return nullptr;
  return getItemForID(id);
}

ItemPtr ItemsActivator::ActiveItemType::getDefaultItem() const {
  for (const std::string& id : defaultIds)
    if (ItemPtr item = getIfAvailable(id)) return item;
  return nullptr;
}

// Tries the sources in order and stops at the first hit. With defaults "a" and "b", nothing
// stored, holding required and only "b" held, "b" becomes active; if neither is held and
// addDefaultIfNotFound is set, "a" is added and used. When all fail, activeItem keeps its former
// value although null is returned.
ItemPtr ItemsActivator::ActiveItemType::resolve() {
  std::string stored = persistenceKey.empty() ? std::string() : Prefs::getString(persistenceKey, "");
  if (ItemPtr item = getIfAvailable(stored)) return activeItem = item;
  if (ItemPtr item = getDefaultItem()) return activeItem = item;
  Catalog* cat = catalog.get();
  Inventory* inv = inventory.get();
  if (addDefaultIfNotFound && !defaultIds.empty() && cat && inv)
    if (ItemPtr prototype = cat->getItemWithId(defaultIds.front()))
      if (ItemPtr added = inv->add(prototype)) return activeItem = added;
  return nullptr;
}

ItemPtr ItemsActivator::ActiveItemType::getActiveItem() {
  // A failed resolve is not remembered, so each call tries again and can find an item added later.
  // An item already set is returned without a new availability check.
  if (!activeItem) resolve();
  return activeItem;
}

bool ItemsActivator::ActiveItemType::setActiveItem(ItemPtr item) {
  // The id is copied first because the item is moved away before the preference is written.
  std::string id = item ? item->_idOrEmpty() : std::string();
  // Only the id is checked, and the object passed in becomes active, not the one the inventory
  // holds under that id. A refusal leaves both the active item and the stored id unchanged.
  if (!item || !checkAvailabilityFor(id)) {
    Log::error(cat("ItemsActivator: FIX: Could not set ", id, " as active Item for ", inventoryName(), " and ",
                   catalogName()));
    return false;
  }
  activeItem = std::move(item);
  if (!persistenceKey.empty()) {
    Prefs::setString(persistenceKey, id);
    Prefs::save();
  }
  return true;
}

// --- ItemsActivator ---

void ItemsActivator::start() {
  if (!checkOnStart) return;
  for (ActiveItemType& pair : itemTypes)
    if (!pair.activeItem) pair.resolve();
}

ItemsActivator::ActiveItemType* ItemsActivator::pairFor(const Inventory* inventory) {
  // The first pair wins when several share an inventory. Null is excluded explicitly, as it would
  // otherwise equal the unassigned reference of a pair. The result points into itemTypes, so it
  // must not be kept across changes to that vector.
  for (ActiveItemType& pair : itemTypes)
    if (inventory && pair.inventory.get() == inventory) return &pair;
  return nullptr;
}

ItemsActivator::ActiveItemType* ItemsActivator::pairFor(const Catalog* catalog) {
  for (ActiveItemType& pair : itemTypes)
    if (catalog && pair.catalog.get() == catalog) return &pair;
  return nullptr;
}

const ItemsActivator::ActiveItemType* ItemsActivator::pairFor(const Inventory* inventory) const {
  // Casting const away is sound here because the other overload only searches and modifies
  // nothing.
  return const_cast<ItemsActivator*>(this)->pairFor(inventory);
}

const ItemsActivator::ActiveItemType* ItemsActivator::pairFor(const Catalog* catalog) const {
  return const_cast<ItemsActivator*>(this)->pairFor(catalog);
}

ItemPtr ItemsActivator::getActiveItemForInventory(const Inventory* inventory) {
  ActiveItemType* pair = pairFor(inventory);
  return pair ? pair->getActiveItem() : nullptr;
}

ItemPtr ItemsActivator::getActiveItemForCatalog(const Catalog* catalog) {
  ActiveItemType* pair = pairFor(catalog);
  return pair ? pair->getActiveItem() : nullptr;
}

ItemPtr ItemsActivator::getDefaultItemForInventory(const Inventory* inventory) const {
  // Looks up the default only: unlike getActiveItemForInventory, this neither changes the active
  // item nor adds anything to the inventory.
  const ActiveItemType* pair = pairFor(inventory);
  return pair ? pair->getDefaultItem() : nullptr;
}

ItemPtr ItemsActivator::getDefaultItemForCatalog(const Catalog* catalog) const {
  const ActiveItemType* pair = pairFor(catalog);
  return pair ? pair->getDefaultItem() : nullptr;
}

bool ItemsActivator::setActiveItemForInventory(const Inventory* inventory, ItemPtr item) {
  ActiveItemType* pair = pairFor(inventory);
  return pair && pair->setActiveItem(std::move(item));
}

bool ItemsActivator::setActiveItemForCatalog(const Catalog* catalog, ItemPtr item) {
  ActiveItemType* pair = pairFor(catalog);
  return pair && pair->setActiveItem(std::move(item));
}

bool ItemsActivator::setActiveItem(ItemPtr item) {
  if (!item) return false;
  // Order matters: a pair with both requirements off accepts every id, so the pairs listed after
  // it are never reached from here.
  for (ActiveItemType& pair : itemTypes)
    if (pair.checkAvailabilityFor(item->_idOrEmpty())) return pair.setActiveItem(std::move(item));
  return false;
}
