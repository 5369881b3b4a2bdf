#pragma once
// An item holding upgradeable values: its record's "leveledValues" lists them, and their
// progress is kept in the item's state. The upgrades themselves run elsewhere; this class
// gives them their place among the item classes.
#include "economy/items/Item.h"

class LeveledValueItem : public Item {
  TW_CLASS(LeveledValueItem, Item)
public:
  // Record key of the upgradeable values.
  static constexpr const char* LEVELED_VALUES_FIELDKEY = "leveledValues";

  LeveledValueItem() = default;
  explicit LeveledValueItem(engine::JSONNode record) { initPrototypeOf(std::move(record)); }
  LeveledValueItem(engine::JSONNode root, engine::JSONNode record) { initInstanceOf(std::move(root), std::move(record)); }

  static ItemPtr createPrototype(engine::JSONNode record);
  ItemPtr createUnique(engine::JSONNode root) const override;

  // The records of the upgradeable values (the record's array, shared).
  engine::JSONNode _leveledValues() const;
  // Number of leveled values.
  int _leveledValueAmount() const;
  // Whether one of its upgrades runs (false while no upgrade machinery is installed).
  bool hasRunningLeveledValues() const;
};
