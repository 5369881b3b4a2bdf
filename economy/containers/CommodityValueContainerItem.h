/*
 * Builds either a prototype from a catalog record or an instance from its own root plus that
 * record. createUnique leads from the first to the second, passing this item's record along.
 */
#pragma once
// An item carrying a container of one commodity amount.
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ContainerItem.h"

class CommodityValueContainerItem : public ContainerItem<CommodityValueContainer> {
  TW_CLASS(CommodityValueContainerItem, Item)
public:
  CommodityValueContainerItem() = default;
  explicit CommodityValueContainerItem(engine::JSONNode record) { initPrototypeOf(std::move(record)); }
  CommodityValueContainerItem(engine::JSONNode root, engine::JSONNode record) {
    initInstanceOf(std::move(root), std::move(record));
  }
  ItemPtr createUnique(engine::JSONNode root) const override;
};
