/*
 * Clones one row per item under the grid and copies the item's JSON record onto the row's
 * ItemListing. The grid's children are the sole record of what is shown: Count reads them, and
 * initWith clears them before adding.
 */
#include "economy/screens/ItemsDisplay.h"

#include "economy/tiles/ItemListing.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/data/JSONTransfer.h"
#include "framework/core/TransformExtension.h"

TW_REGISTER(ItemsDisplay) {
  r.field("itemGrid", &ItemsDisplay::itemGrid);
  r.field("itemDisplayPrototype", &ItemsDisplay::itemDisplayPrototype);
  r.method("removeAll", &ItemsDisplay::removeAll);
}

int ItemsDisplay::Count() const {
  engine::GameObject* grid = itemGrid.get();
  return grid ? grid->transform()->childCount() : 0;
}

void ItemsDisplay::removeAll() {
  engine::GameObject* grid = itemGrid.get();
  if (!grid) return;
  // Detached at once so Count and a following add see the list as it now is.
  for (int i = grid->transform()->childCount() - 1; i >= 0; --i) {
    // Every child goes, with no exception for the prototype, so the prototype has to be kept
    // outside the grid.
    engine::GameObject* row = grid->transform()->getChild(i)->gameObject();
    row->transform()->setParent(nullptr, false);
    engine::Object::destroy(row);
  }
}

void ItemsDisplay::initWith(const std::vector<ItemPtr>& items) {
  removeAll();
  for (const ItemPtr& item : items) add(item);
}

void ItemsDisplay::add(const ItemPtr& item) {
  engine::GameObject* grid = itemGrid.get();
  engine::GameObject* proto = itemDisplayPrototype.get();
  // A null item is skipped without a row, so Count can be lower than the length of the list given
  // to initWith.
  if (!item || !grid || !proto) return;
  engine::GameObject* row = TransformExtension::instantiateAtOrigo(proto, grid);
  // Filled before activation, so the row's record is in place when it becomes active. A row
  // without an ItemListing is still shown, unfilled.
  if (auto* listing = row->getComponent<ItemListing>()) JSONTransfer::JSONToObject(item->_data()._json(), listing);
  row->setActive(true);
}
