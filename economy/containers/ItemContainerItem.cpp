/*
 * Builds reward-box items and opens them for an inventory. createPrototype and createUnique make
 * the items, and a new instance can take its container from its own state. open then works on that
 * container in a fixed order: find the content, test the inventory's limit, pay, remove the box,
 * add the content. The tests come first so that a refusal costs nothing.
 */
#include "economy/containers/ItemContainerItem.h"

#include "economy/inventory/Inventory.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ItemContainerItem) {
  r.field("container",
          static_cast<std::shared_ptr<ItemContainer> ItemContainerItem::*>(&ItemContainerItem::container))
      .transfer();
}

ItemPtr ItemContainerItem::createPrototype(JSONNode record) {
  return makePrototypeOf<ItemContainerItem>(std::move(record));
}

ItemPtr ItemContainerItem::createUnique(JSONNode rootRecord) const {
  auto item = std::make_shared<ItemContainerItem>();
  item->initInstanceOf(std::move(rootRecord), data.json);
  JSONNode stored = item->_state()->getJSONObject(CONTAINER_JSON_KEY);
  if (stored.isObject()) {
    std::shared_ptr<ItemContainer> c = JSONTransfer::create<ItemContainer>(stored);
    if (c) {
      JSONTransfer::JSONToObject(stored, c.get());
      // When the stored object yields no container, this is skipped and the item keeps the
      // container it had.
      item->container = std::move(c);
    }
  }
  return item;
}

ItemPtr ItemContainerItem::open(Inventory* inventory) {
  ItemContainer* c = container.get();
  if (!c) {
    Log::error(cat("ItemContainerItem: ", _idOrEmpty(), " has no container"));
    return nullptr;
  }
  ItemPtr content = c->getContent();
  if (!content && inventory && inventory->_referenceCatalog())
    content = inventory->_referenceCatalog()->getItemWithId(c->itemId);
  if (!content) {
    Log::error(cat("ItemContainerItem: ", _idOrEmpty(), ": no item ", c->itemId, " to deliver"));
    return nullptr;
  }
  if (inventory) {
    // Tested as it will be after this box leaves the inventory, before anything is paid.
    int held = inventory->getAmountOfItemsWithId(content->_idOrEmpty());
    bool boxHeld = false;
    for (const ItemPtr& i : inventory->items) boxHeld = boxHeld || i.get() == this;
    // A box with the same id as its content frees one place by leaving: with a maximum of 3 and 3
    // held, held becomes 2 and the box may open.
    if (boxHeld && content->_id() == _id()) --held;
    int max = content->_maxAmount();
    // A negative maximum means no limit here.
    if (max >= 0 && held >= max) {
      Log::warning(cat("ItemContainerItem: ", inventory->name(), " cannot take ", content->_idOrEmpty(),
                       "; ", _idOrEmpty(), " stays closed"));
      return nullptr;
    }
  }
  // The last step that can refuse; the inventory is changed only after it succeeds.
  if (!c->Container::open()) return nullptr;
  if (inventory) {
    if (uniqueId) inventory->remove(*uniqueId);
    inventory->add(content);
  }
  return content;
}
