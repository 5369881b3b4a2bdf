#pragma once
// A held reward box: opening it pays its container's price, removes the box from its inventory
// and delivers the content item. An instance keeps its container in its state.
#include "economy/containers/ContainerItem.h"
#include "economy/containers/ItemContainer.h"

class Inventory;

class ItemContainerItem : public ContainerItem<ItemContainer> {
  TW_CLASS(ItemContainerItem, Item)
public:
  ItemContainerItem() = default;
  explicit ItemContainerItem(engine::JSONNode record) { initPrototypeOf(std::move(record)); }
  ItemContainerItem(engine::JSONNode root, engine::JSONNode record) { initInstanceOf(std::move(root), std::move(record)); }

  static ItemPtr createPrototype(engine::JSONNode record);
  // An instance; a "container" object in its state replaces the record's container.
  ItemPtr createUnique(engine::JSONNode root) const override;

  // Pays and opens the container, removes this box from the inventory and adds the content
  // there; returns the content's catalog item. Nothing is paid or removed when the content is
  // missing or the inventory would refuse it; null then.
  ItemPtr open(Inventory* inventory);
};
