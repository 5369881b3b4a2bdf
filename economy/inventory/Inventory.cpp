/*
 * Turns the stored array of item records into live instances and keeps the two in step while items
 * are added, removed, changed or selected. Each instance is created on its own record, so the
 * item's root node is what links it to its place in the array. Reading needs the catalog's
 * prototypes first; without them the records stay in the array but yield no items. A change to an
 * item reaches the inventory through the subscription made for it. The active item is resolved on
 * demand, cached together with its template document, and stored separately in the preferences.
 */
#include "economy/inventory/Inventory.h"

#include "contracts/Installed.h"
#include "contracts/Progression.h"
#include "economy/statistics/CommodityAnalytics.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/VersionMask.h"

using namespace engine;

TW_REGISTER(Inventory) {
  r.field("referenceCatalog", &Inventory::referenceCatalog);
  r.field("defaultIds", &Inventory::defaultIds);
  r.field("onActiveItemChanged", &Inventory::onActiveItemChanged);
  r.field("callOnItemAdded", &Inventory::callOnItemAdded);
  r.field("callOnItemRemoved", &Inventory::callOnItemRemoved);
  r.field("inventoryChangedNotification", &Inventory::inventoryChangedNotification);
  r.field("addDefaultItemIfNotFound", &Inventory::addDefaultItemIfNotFound);
  r.field("limitItemsToVersion", &Inventory::limitItemsToVersion);
  r.field("includeInCommodityAnalytics", &Inventory::includeInCommodityAnalytics);
  r.method("reload", &Inventory::reload);
  r.method("reportItemChange", &Inventory::reportItemChange);
}

void Inventory::readFromLocalStorage() {
  // The held items, their listeners and the old document go once the new set is built, so the
  // new one is not laid out in the gaps they leave. The items go first: the subscriptions of
  // those that die with them have no event left to leave.
  auto previousListening = std::exchange(_listening, {});
  JSONNode previousDocument = json;
  std::vector<ItemPtr> previous = items.take();
  _kept.clear();
  _active.reset();
  _prototypeCache = JSONNode();

  Catalog* catalog = referenceCatalog.get();
  // Instances are built from the catalog's prototypes, so the catalog reads first.
  if (catalog && catalog->_updateCount() == 0) catalog->readFromLocalStorage();
  // Fills jsonItems from the stored document. Without an item array the inventory stays empty.
  ListJSONComponent::readFromLocalStorage();
  if (!jsonItems.isArray()) return;

  const bool catalogReady = catalog && catalog->_loaded();
  if (!catalogReady)
    Log::error(cat("Inventory: ", name(), ": catalog ", catalog ? catalog->name() : std::string("(none)"),
                   " is not loaded; keeping ", jsonItems.size(), " stored records unresolved"));

  std::vector<JSONNode> dropped;
  items.reserve(jsonItems.size());
  _listening.reserve(jsonItems.size());
  // A record ends in one of three ways: dropped (no string id, or an id the catalog lacks), kept
  // unresolved (catalog not loaded), or turned into a listened-to item. With a loaded catalog, an
  // unknown id means the definition is gone, so only then is the record given up.
  for (const JSONNode& record : jsonItems.elements()) {
    JSONNode id = record.isObject() ? record.get(Item::ITEM_ID_FIELDKEY) : JSONNode();
    if (!id.isString()) {
      Log::error(cat("Inventory: Item does not have ID field: ", record.toJSON()));
      dropped.push_back(record);
      continue;
    }
    if (!catalogReady) {
      // Never lose what the player owns because the definitions are missing this time.
      _kept.push_back(record);
      continue;
    }
    ItemPtr prototype = catalog->getItemWithId(id.stringValue());
    if (!prototype) {
      Log::error(cat("Inventory: Item with ID not found: ", id.stringValue(), "/", name(), "/", catalog->name()));
      dropped.push_back(record);
      continue;
    }
    ItemPtr item = prototype->createUnique(record);
    items.push_back(item);
    listenTo(item);
  }
  // Removal waits until the loop above is done, because taking elements out during it would
  // disturb the iteration. Records are matched by node identity, so one with equal content is not
  // removed by mistake.
  for (const JSONNode& record : dropped)
    for (size_t i = 0; i < jsonItems.size(); ++i)
      if (jsonItems.at(i).sameNode(record)) {
        jsonItems.removeAt(i);
        break;
      }
}

void Inventory::writeToLocalStorage() {
  if (readOnly) return;
  if (!jsonItems.isArray()) jsonItems = getItemArrayJSONObject(true);
  if (jsonItems.isArray()) {
    // The array holds exactly the held roots and the kept records, so it moves over as it is and
    // every item's root stays the stored node.
    JSONNode document = JSONNode::object();
    // The array leaves the old document before it joins the new one, and jsonItems is set to the
    // handle returned by the new document. Afterwards the item array is the document's only field.
    if (json.isObject()) json.remove(itemRootName);
    jsonItems = document.set(itemRootName, jsonItems);
    json = document;
  }
  writeJsonToLocalStorageDirectly();
}

void Inventory::reload() {
  for (const ItemPtr& item : items) stopListening(item);
  items.clear();
  readFromLocalStorage();
}

void Inventory::clear(bool immediately) {
  for (const ItemPtr& item : items) stopListening(item);
  // A read-only document stays as it is, kept records included.
  if (!readOnly) _kept.clear();
  _active.reset();
  _prototypeCache = JSONNode();
  JSONItemList<Item>::clear(immediately);
}

void Inventory::listenTo(const ItemPtr& item) {
  if (!item) return;
  // The subscription goes with the inventory, so the listener holds it by pointer (no handle
  // per item); its life block still tells an inventory destroyed but not yet freed.
  _listening[item.get()] = item->itemChangedNotification.addListener([this, life = life().get()] {
    if (life->object) reportItemChange();
  });
}

// Erasing the entry drops the subscription. Calling this for an item that is not listened to does
// nothing.
void Inventory::stopListening(const ItemPtr& item) {
  if (!item) return;
  auto it = _listening.find(item.get());
  if (it == _listening.end()) return;
  _listening.erase(it);
}

// A negative maximum means no limit and zero refuses every add. With a maximum of 3, two held
// copies allow another and three do not.
bool Inventory::couldBeAdded(const Item* item) const {
  if (!item) return false;
  int max = item->_maxAmount();
  if (max < 0) return true;
  return getAmountOfItemsWithId(item->_idOrEmpty()) < max;
}

// The prototype must be a catalog definition, not a held instance. The item is in the list and
// listened to before any event is raised, so listeners can already find it; the inventory is
// marked changed after they ran.
ItemPtr Inventory::add(const ItemPtr& prototype) {
  if (!prototype) return nullptr;
  if (!couldBeAdded(prototype.get())) return nullptr;
  if (prototype->_isUnique()) {
    Log::error(cat("Inventory: Implement move of item to another inventory, if you need to add Unique item to new "
                   "inventory like this!!"));
    return nullptr;
  }
  if (!json.isObject()) json = JSONNode::object();
  if (!jsonItems.isArray()) jsonItems = getItemArrayJSONObject(true);
  if (!jsonItems.isArray()) {
    Log::error(cat("Inventory: ", name(), " has no item array to add ", prototype->_idOrEmpty(), " to"));
    return nullptr;
  }
  // The empty record joins the array first, so the new instance writes its data straight into the
  // stored node. If no instance results, this last element is taken out again.
  JSONNode record = jsonItems.add(JSONNode::object());
  ItemPtr item = prototype->createUnique(record);
  if (!item) {
    jsonItems.removeAt(jsonItems.size() - 1);
    return nullptr;
  }
  items.push_back(item);
  listenTo(item);
  inventoryChangedNotification.invoke();
  callOnItemAdded.invoke(item);
  setAsChanged();
  if (includeInCommodityAnalytics && CommodityAnalytics::hasInstance()) CommodityAnalytics::i()->receivedItem(*item);
  // An addition may complete an item achievement.
  if (contracts::Progression* progression = contracts::get<contracts::Progression>()) progression->checkAchievements();
  return item;
}

// The index must be valid; callers check it. The local pointer keeps the item alive after it
// leaves the list, so the removal event can still pass it on.
void Inventory::removeHeld(size_t index) {
  ItemPtr item = items[index];
  stopListening(item);
  // Positions in items and jsonItems can differ: with 3 kept records and one item added later,
  // items[0] belongs to jsonItems.at(3). The record is therefore searched by node.
  if (const JSONParamizer* root = item ? item->_root() : nullptr)
    for (size_t i = 0; i < jsonItems.size(); ++i)
      if (jsonItems.at(i).sameNode(root->json)) {
        jsonItems.removeAt(i);
        break;
      }
  items.erase(items.begin() + std::ptrdiff_t(index));
  // A removed active item is resolved afresh on the next read.
  if (_active == item) {
    _active.reset();
    _prototypeCache = JSONNode();
  }
  inventoryChangedNotification.invoke();
  callOnItemRemoved.invoke(item);
  setAsChanged();
}

// Matches by unique id rather than by pointer, so another object carrying the same id removes the
// held item too.
bool Inventory::remove(const Item* item) {
  if (!item || !item->_uniqueId()) return false;
  return remove(*item->_uniqueId());
}

bool Inventory::remove(std::string_view uniqueId) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->_uniqueId() == uniqueId) {
      removeHeld(i);
      return true;
    }
  return false;
}

bool Inventory::removeAt(int index) {
  if (index < 0 || size_t(index) >= items.size()) {
    Log::error(cat("Inventory: ", name(), " has no item at ", index));
    return false;
  }
  removeHeld(size_t(index));
  return true;
}

bool Inventory::removeOneItemWith(std::string_view id) {
  int index = getItemIndex(id);
  if (index < 0) return false;
  removeHeld(size_t(index));
  return true;
}

// Runs for every change of a listened-to item. The changed mark is set before the listeners are
// told.
void Inventory::reportItemChange() {
  setAsChanged();
  inventoryChangedNotification.invoke();
}

// Counts catalog entries, not copies: an entry with a maximum of 5 and 2 held adds 1. An entry
// with a maximum of -1 counts however many are held.
int Inventory::getMissingItemAmount(const Catalog* catalog) const {
  if (!catalog) catalog = referenceCatalog.get();
  if (!catalog) return 0;
  int missing = 0;
  for (const ItemPtr& item : catalog->items) {
    if (!item) continue;
    if (limitItemsToVersion && !VersionMask::isItemActive(*item)) continue;
    int max = item->_maxAmount();
    if (max == -1 || getAmountOfItemsWithId(item->_idOrEmpty()) < max) ++missing;
  }
  return missing;
}

ItemPtr Inventory::getDefaultItem() const {
  for (const std::string& id : defaultIds)
    if (ItemPtr item = getItemWithId(id)) return item;
  return nullptr;
}

// Tries the stored id, then the held defaults, then adds the first default from the catalog. The
// last step changes the inventory and raises its add events, so merely asking for the active item
// can do so. The result is null when that add is refused.
ItemPtr Inventory::resolveActiveItem() {
  std::string stored = Prefs::getString(getActiveItemPersistenceKey(), "");
  if (!stored.empty())
    if (ItemPtr item = getItemWithId(stored)) return item;
  if (ItemPtr item = getDefaultItem()) return item;
  Catalog* catalog = referenceCatalog.get();
  if (addDefaultItemIfNotFound && !defaultIds.empty() && catalog)
    if (ItemPtr prototype = catalog->getItemWithId(defaultIds.front())) return add(prototype);
  return nullptr;
}

ItemPtr Inventory::_activeItem() { return resolveMissingActiveItem(); }

ItemPtr Inventory::resolveMissingActiveItem() {
  // Only a found item is remembered; after a null result the next call tries the whole resolution
  // again.
  if (!_active) {
    _active = resolveActiveItem();
    _prototypeCache = JSONNode();
  }
  return _active;
}

// Only the catalog id is stored, so two held copies of one item are not told apart after a
// restart. A null item, or one without id, deletes the key, and later resolution falls back to the
// defaults.
void Inventory::storeSelection(const ItemPtr& item) {
  std::string key = getActiveItemPersistenceKey();
  if (item && item->_id()) Prefs::setString(key, *item->_id());
  else Prefs::deleteKey(key);
  Prefs::save();
}

// Listeners run after the selection is set and saved, so they already see the new active item.
void Inventory::setActiveItem(ItemPtr item) {
  setActiveItemWithoutCallback(item);
  onActiveItemChanged.invoke(item);
}

void Inventory::setActiveItemWithoutCallback(ItemPtr item) {
  _active = item;
  _prototypeCache = JSONNode();
  storeSelection(item);
}

// When the item is neither held nor can be added, the current active item stays and no event is
// raised.
ItemPtr Inventory::setActiveItemWithId(std::string_view id, bool allowFromCatalog) {
  ItemPtr item = getItemWithId(id);
  if (!item && allowFromCatalog)
    if (Catalog* catalog = referenceCatalog.get())
      if (ItemPtr prototype = catalog->getItemWithId(id)) item = add(prototype);
  if (!item) {
    Log::warning(cat("Inventory: ", name(), " cannot make ", id, " active: not held"));
    return nullptr;
  }
  setActiveItem(item);
  return item;
}

// The key depends on the name alone: inventories with equal names share one selection, and a
// renamed one no longer finds its stored choice.
std::string Inventory::getActiveItemPersistenceKey() const { return name() + "_SELECTION"; }

// The cache is emptied whenever the active item is set or reset, so it belongs to the current one.
// A Prototype of "sword" reads templates/sword.json. A failed load is not cached, so each further
// call tries and logs again.
JSONNode Inventory::_activePrototype() {
  if (_prototypeCache) return _prototypeCache;
  ItemPtr item = _activeItem();
  if (!item) {
    Log::error(cat("Inventory: Item could not be resolved for prototype: ", name()));
    return {};
  }
  std::string templateName = item->_data().getString("Prototype", "");
  if (!templateName.empty() && !SceneBuilder::resolve(cat("templates/", templateName, ".json"))) {
    // Item data comes from catalogs and stored documents: it may only name content files.
    Log::warning(cat("Inventory: the Prototype ", templateName, " of item ", item->_idOrEmpty(),
                     " leaves the content folder; refused"));
  } else if (!templateName.empty()) {
    std::string error;
    if (auto doc = SceneBuilder::readJSON(cat("templates/", templateName, ".json"), error)) _prototypeCache = *doc;
  }
  if (!_prototypeCache)
    Log::error(cat("Inventory: Could not find Prototype for item: ", item->_idOrEmpty(), " Template: ", templateName));
  return _prototypeCache;
}
