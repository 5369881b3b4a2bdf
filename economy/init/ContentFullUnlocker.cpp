/*
 * Walks the inventories, then the modifiers, then the levels, granting whatever is not yet held or
 * applied. Entries with an empty reference or no catalog are passed over, so a partly filled setup
 * still unlocks the rest.
 */
#include "economy/init/ContentFullUnlocker.h"

#include "contracts/DebugActions.h"
#include "contracts/Installed.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/ItemModificationCatalog.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/Version.h"
#include "framework/core/VersionMask.h"

TW_REGISTER(ContentFullUnlocker) {
  r.field("inventories", &ContentFullUnlocker::inventories);
  r.field("modifications", &ContentFullUnlocker::modifications);
  r.method("unlockAll", &ContentFullUnlocker::unlockAll);
}

bool ContentFullUnlocker::unlockAll() {
  // A player build must not hand out the whole game from a leftover button.
  if (!Version::debugToolsAllowed()) {
    engine::Log::warning("ContentFullUnlocker: debug tools are off in this build; nothing unlocked");
    return false;
  }
  for (const auto& ref : inventories) {
    Inventory* inventory = ref.get();
    Catalog* catalog = inventory ? inventory->_referenceCatalog() : nullptr;
    if (!catalog) continue;
    // The check for a held id makes a second run add no further copies, even of items whose
    // maxAmount would allow them. The inventory's add may still refuse an item.
    for (const ItemPtr& item : catalog->items)
      if (item && VersionMask::isItemActive(*item) && !inventory->hasItemWithId(item->_id().value_or("")))
        inventory->add(item);
  }
  for (const auto& ref : modifications) {
    ItemModificationCatalog* catalog = ref.get();
    if (!catalog) continue;
    for (size_t i = 0; i < catalog->items.size(); ++i)
      if (auto modifier = catalog->getItemModifierAt(static_cast<int>(i)); modifier && modifier->canBeApplied())
        modifier->applyToTargetItem();
  }
  if (contracts::DebugActions* levels = contracts::get<contracts::DebugActions>()) levels->passAllLevels(true);
  // True says that the run was allowed, not that anything new was granted.
  return true;
}
