/*
 * Finds a catalog item by id, checks that the target inventory would take it, and adds it there.
 * Opening runs that check before the base class takes the price, but does not deliver: addToTarget
 * is a separate call. The looked-up item is cached and shared by the check, the delivery and the
 * limit test.
 */
#include "economy/containers/ItemContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ItemContainer) {
  r.field("sourceCatalog", &ItemContainer::sourceCatalog).transfer();
  r.field("targetInventory", &ItemContainer::targetInventory).transfer();
  r.field("itemId", &ItemContainer::itemId).transfer();
}

ItemContainer& ItemContainer::setContent(std::string id, Catalog* catalog, Inventory* inventory) {
  itemId = std::move(id);
  sourceCatalog = Ref<Catalog>(catalog);
  targetInventory = Ref<Inventory>(inventory);
  // Without this, getContent would go on returning the item found for the previous id.
  content.reset();
  return *this;
}

// A failed lookup is not remembered, so a later call tries again once a catalog is set or holds
// the id.
std::shared_ptr<Item> ItemContainer::getContent() {
  if (!content)
    if (Catalog* catalog = sourceCatalog.get()) content = catalog->getItemWithId(itemId);
  return content;
}

bool ItemContainer::open() {
  // Checked before the price is taken: a payment must buy a delivery.
  if (!couldBeAddedToTarget()) {
    Log::warning(cat("ItemContainer: ", itemId, " cannot be delivered to ",
                     targetInventory.get() ? targetInventory.get()->name() : std::string("(none)"), "; not opened"));
    return false;
  }
  return Container::open();
}

ItemPtr ItemContainer::addToTarget() {
  Inventory* inv = targetInventory.get();
  if (!inv) return nullptr;
  ItemPtr item = getContent();
  if (!item) {
    Log::error(cat("ItemContainer: no item ", itemId, " in the source catalog"));
    return nullptr;
  }
  return inv->add(item);
}

bool ItemContainer::couldBeAddedToTarget() {
  Inventory* inv = targetInventory.get();
  if (!inv) return true;
  ItemPtr item = getContent();
  // An id the catalog does not know counts as undeliverable, so open() refuses it before payment.
  return item && inv->couldBeAdded(item.get());
}

bool ItemContainer::hasItem() const {
  Inventory* inv = targetInventory.get();
  return inv && inv->hasItemWithId(itemId);
}

bool ItemContainer::hasMaxAmountOfItems() {
  Inventory* inv = targetInventory.get();
  if (!inv) return false;
  ItemPtr item = getContent();
  if (!item) return false;
  int max = item->_maxAmount();
  // A negative maximum means no limit. With a maximum of 3, holding 2 gives false and holding 3
  // gives true; a maximum of 0 is reached even with none held.
  if (max < 0) return false;
  return inv->getAmountOfItemsWithId(itemId) >= max;
}
