#pragma once
// A container whose content is a catalog item, delivered as a new instance into a target
// inventory. Opening refuses, and charges nothing, while the content could not be delivered.
#include <string>

#include "economy/containers/Container.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/Item.h"

class ItemContainer : public ContainerOf<Item> {
  TW_CLASS(ItemContainer, Container)
public:
  ItemContainer() = default;

  // Where the item is defined.
  engine::Ref<Catalog> sourceCatalog;
  // Where it is delivered.
  engine::Ref<Inventory> targetInventory;
  // The catalog id of the item.
  std::string itemId;

  using ContainerOf<Item>::setContent;
  // Sets the id, catalog and inventory (and forgets a content looked up before); returns itself.
  ItemContainer& setContent(std::string id, Catalog* catalog, Inventory* inventory);
  // The catalog item, looked up by id on first use.
  std::shared_ptr<Item> getContent() override;
  ItemPtr _item() { return getContent(); }

  // Refuses without paying when the content could not be delivered.
  bool open() override;
  // A new instance in the target inventory; null without inventory or when it refuses.
  virtual ItemPtr addToTarget();
  // True without target inventory; otherwise whether the inventory takes the catalog item.
  virtual bool couldBeAddedToTarget();
  // A target inventory is set and holds an item with the id.
  bool hasItem() const;
  // The target holds at least "maxAmount" items with the id (false without inventory, without
  // the catalog item, or for a negative "maxAmount").
  bool hasMaxAmountOfItems();
};
