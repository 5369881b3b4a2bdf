/*
 * Switches its own object off when the tile's item id is on a list, checked at start or on
 * request.
 */
#include "economy/screens/DisableForItems.h"

#include <algorithm>

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(DisableForItems) {
  r.field("listing", &DisableForItems::listing);
  r.field("disableOnStart", &DisableForItems::disableOnStart);
  r.field("disableIds", &DisableForItems::disableIds);
  r.method("disableIfNeeded", &DisableForItems::disableIfNeeded);
}

void DisableForItems::start() {
  if (disableOnStart) disableIfNeeded();
}

bool DisableForItems::hasDisabledItem() const {
  InventoryItemListing* tile = listing.get();
  if (!tile || !tile->item) return false;
  std::string id = tile->item->_idOrEmpty();
  return std::find(disableIds.begin(), disableIds.end(), id) != disableIds.end();
}

// Works one way only: nothing here activates the object again, so a tile later given an unlisted
// item keeps it hidden.
void DisableForItems::disableIfNeeded() {
  if (hasDisabledItem()) gameObject()->setActive(false);
}
