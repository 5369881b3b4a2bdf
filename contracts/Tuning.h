#pragma once
// The upgrade screen of items with leveled values, which the economy's tiles and inventory
// screens open.
#include <memory>

class Inventory;
class LeveledValueItem;

namespace contracts {

class Tuning {
public:
  virtual ~Tuning() = default;
  // Opens the upgrade screen for the item of the inventory; false when the game has none.
  virtual bool openTuneScreen(Inventory* inventory, const std::shared_ptr<LeveledValueItem>& item) = 0;
};

}  // namespace contracts
