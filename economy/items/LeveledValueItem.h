#pragma once
// An item holding upgradeable values: its record's "leveledValues" lists them, and each one's
// level and running step are kept in the item's state (a catalog prototype has no state and
// shows every value at its default level).
#include <memory>
#include <string_view>
#include <vector>

#include "economy/items/Item.h"
#include "economy/items/LeveledValue.h"
#include "economy/values/CommodityValueHolder.h"

class LeveledValueItem : public Item, public CommodityValueHolder {
  TW_CLASS(LeveledValueItem, Item)
public:
  // Record key of the upgradeable values.
  static constexpr const char* LEVELED_VALUES_FIELDKEY = "leveledValues";

  LeveledValueItem() = default;
  explicit LeveledValueItem(engine::JSONNode record) { initPrototypeOf(std::move(record)); }
  LeveledValueItem(engine::JSONNode root, engine::JSONNode record) { initInstanceOf(std::move(root), std::move(record)); }

  static ItemPtr createPrototype(engine::JSONNode record);
  ItemPtr createUnique(engine::JSONNode root) const override;

  // Read from the record's "leveledValues".
  std::vector<std::shared_ptr<LeveledValue>> leveledValues;

  int _leveledValueAmount() const { return int(leveledValues.size()); }
  bool hasLeveledValue(std::string_view id) const { return getLeveledValue(id) != nullptr; }
  // The first value with the id; null when none has it.
  LeveledValue* getLeveledValue(std::string_view id) const;
  // Null outside the list.
  LeveledValue* getLeveledValue(int index) const;
  // How many of its values have a step under way.
  int getRunningLeveledValueItemAmount() const;
  bool hasRunningLeveledValues() const { return getRunningLeveledValueItemAmount() > 0; }
  void replaceValues(const CommodityValueReplacers& replacers) override;

protected:
  void dataRead() override { initLeveledValues(); }

private:
  void initLeveledValues();
};
