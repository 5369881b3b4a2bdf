#pragma once
// A read-only list of item definitions: every record of its item array ("defaultItemFields"
// merged in) becomes a prototype through the item factory, in record order.
#include <vector>

#include "economy/items/Item.h"
#include "framework/core/Unit.h"
#include "framework/data/JSONItemList.h"

class Catalog : public JSONItemList<Item> {
  TW_CLASS(Catalog, ListJSONComponent)
public:
  // The unit of its items.
  Unit unit;

  // Reads the document and makes the prototypes.
  void readFromLocalStorage() override;
  // Empties the list and reads again.
  void reload();
  // The items whose "availableFromLevel" equals the level exactly, in catalog order.
  std::vector<ItemPtr> getItemsAvailableFromLevel(int level) const;
  // Whether the last read found the document and its item array. Inventories keep records they
  // cannot resolve while this is false.
  bool _loaded() const { return _readOk; }

private:
  bool _readOk = false;
};
