/*
 * Scans the reference catalog for the lowest price among items the inventory can still take. The
 * result is a price without its item, and it is null when there is no inventory, no catalog or no
 * item that qualifies.
 */
#include "economy/sinks/InventorySink.h"

#include "economy/Commodity.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(InventorySink) { r.field("targetInventory", &InventorySink::targetInventory); }

std::shared_ptr<CommodityValue> InventorySink::sinkValue(Commodity* limit) {
  Inventory* inv = targetInventory.get();
  Catalog* catalog = inv ? inv->_referenceCatalog() : nullptr;
  if (!catalog || catalog->Length() == 0) return nullptr;
  std::shared_ptr<CommodityValue> best;
  for (const ItemPtr& item : catalog->items) {
    if (!item || !inv->couldBeAdded(item.get())) continue;
    auto price = item->_data().getCommodityValue("price");
    // A price needs a commodity and an amount of at least 0; a free item qualifies and beats any
    // paid one.
    if (!price || !price->_asCommodity() || price->amount < 0) continue;
    // Without a limit, amounts in different commodities are compared as plain numbers: 5 of one
    // beats 10 of another.
    if (limit && price->_asCommodity() != limit) continue;
    // Strictly cheaper only: on equal prices the earlier item stays.
    if (!best || price->amount < best->amount) best = price;
  }
  return best;
}

Unit InventorySink::getUnit() {
  Inventory* inv = targetInventory.get();
  Catalog* catalog = inv ? inv->_referenceCatalog() : nullptr;
  return catalog ? catalog->unit : Unit();
}
