/*
 * Declares an item that holds a container of values and is built in two ways: as a prototype from
 * a record alone, or as an instance from a root and a record.
 */
#pragma once
// An item carrying a container of a set of values.
#include "economy/containers/ContainerItem.h"
#include "economy/containers/MultiValueContainer.h"

class MultiValueContainerItem : public ContainerItem<MultiValueContainer> {
  TW_CLASS(MultiValueContainerItem, Item)
public:
  MultiValueContainerItem() = default;
  explicit MultiValueContainerItem(engine::JSONNode record) { initPrototypeOf(std::move(record)); }
  MultiValueContainerItem(engine::JSONNode root, engine::JSONNode record) {
    initInstanceOf(std::move(root), std::move(record));
  }
  ItemPtr createUnique(engine::JSONNode root) const override;
};
