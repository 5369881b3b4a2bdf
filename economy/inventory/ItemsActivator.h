#pragma once
// An alternative keeper of active items: pairs of catalog and inventory, each with its own
// defaults and an optional preference key for the chosen id.
#include <string>
#include <vector>

#include "economy/inventory/Inventory.h"
#include "engine/core/Behaviour.h"

class ItemsActivator : public engine::Behaviour {
  TW_CLASS(ItemsActivator, engine::Behaviour)
public:
  // One catalog and inventory pair and its active item.
  class ActiveItemType {
    TW_CLASS(ActiveItemType, void)
  public:
    virtual ~ActiveItemType() = default;
    // Where ids are defined.
    engine::Ref<Catalog> catalog;
    // Where items are held.
    engine::Ref<Inventory> inventory;
    // An id is available only when the inventory holds it.
    bool hasToBeInInventory = true;
    // An id is available only when the catalog has it.
    bool hasToBeInCatalog = true;
    // The first default id is added to the inventory when nothing else resolves.
    bool addDefaultIfNotFound = false;
    // Preference key of the active id; empty: not stored.
    std::string persistenceKey;
    // Ids that may serve when none is stored.
    std::vector<std::string> defaultIds;
    // The active item (not set in scenes).
    ItemPtr activeItem;

    bool checkAvailabilityFor(std::string_view id) const;
    // The held item (when it must be held and is), else the catalog's; null otherwise.
    ItemPtr getItemForID(std::string_view id) const;
    // getItemForID for a non-empty available id; null otherwise.
    ItemPtr getIfAvailable(std::string_view id) const;
    // The first available default id's item.
    ItemPtr getDefaultItem() const;
    // Resolves (stored id, defaults, first default added) when no item is set.
    ItemPtr getActiveItem();
    // Sets and stores an available item; false (logged) otherwise.
    bool setActiveItem(ItemPtr item);
    // Resolves without storing.
    ItemPtr resolve();

    std::string catalogName() const;
    std::string inventoryName() const;
  };

  // The pairs, tried in order.
  std::vector<ActiveItemType> itemTypes;
  // Resolves every pair without an active item at start.
  bool checkOnStart = true;

  void start() override;

  ItemPtr getActiveItemForInventory(const Inventory* inventory);
  ItemPtr getActiveItemForCatalog(const Catalog* catalog);
  ItemPtr getDefaultItemForInventory(const Inventory* inventory) const;
  ItemPtr getDefaultItemForCatalog(const Catalog* catalog) const;
  bool setActiveItemForInventory(const Inventory* inventory, ItemPtr item);
  bool setActiveItemForCatalog(const Catalog* catalog, ItemPtr item);
  // The first pair that accepts the item's id.
  bool setActiveItem(ItemPtr item);

private:
  ActiveItemType* pairFor(const Inventory* inventory);
  ActiveItemType* pairFor(const Catalog* catalog);
  const ActiveItemType* pairFor(const Inventory* inventory) const;
  const ActiveItemType* pairFor(const Catalog* catalog) const;
};
