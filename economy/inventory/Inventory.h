#pragma once
// The stored list of what the player owns: one root record {"state", "UID", "id"} per held item
// in the document's item array, each an instance of a prototype of the reference catalog, and
// one active item whose catalog id is kept in the preferences under name + "_SELECTION".
// Records the catalog cannot resolve because it failed to read are kept as they are.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/items/Item.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class Inventory : public JSONItemList<Item> {
  TW_CLASS(Inventory, ListJSONComponent)
public:
  using ItemEvent = engine::Event<ItemPtr>;

  // Where the items are defined.
  engine::Ref<Catalog> referenceCatalog;
  // Catalog ids that may serve as the active item when none is stored.
  std::vector<std::string> defaultIds;
  // Raised by setActiveItem.
  ItemEvent onActiveItemChanged;
  // Raised with each added / removed item.
  ItemEvent callOnItemAdded;
  ItemEvent callOnItemRemoved;
  // Raised on every add, remove and item state change.
  engine::Event<> inventoryChangedNotification;
  // A missing default item is taken from the catalog.
  bool addDefaultItemIfNotFound = true;
  // getMissingItemAmount counts only items of the running content edition.
  bool limitItemsToVersion = true;
  // Additions mark the commodity statistics' last received item.
  bool includeInCommodityAnalytics = false;

  // Reads the stored records and makes their instances (the catalog reads first when it has not).
  void readFromLocalStorage() override;
  // Writes the root record of every held item (and every record kept unresolved), at once.
  void writeToLocalStorage() override;
  // Empties the list and reads again.
  void reload();
  // Empties the list, the kept records and the active item (the full reset).
  void clear(bool immediately) override;

  // A new instance of the catalog item; null when refused ("maxAmount", or not a prototype).
  ItemPtr add(const ItemPtr& prototype);
  // Held count of the item's id is below its "maxAmount", or "maxAmount" is negative.
  bool couldBeAdded(const Item* item) const;
  // Removes the first held item with the unique id; false when none.
  bool remove(const Item* item);
  bool remove(std::string_view uniqueId);
  // Removes the item at the position; false (logged) outside the list.
  bool removeAt(int index);
  // Removes the first held item with the catalog id; false when none.
  bool removeOneItemWith(std::string_view id);
  // Marks the inventory changed (unless read-only) and raises inventoryChangedNotification.
  void reportItemChange();

  // Catalog items still obtainable (none: the reference catalog).
  int getMissingItemAmount(const Catalog* catalog = nullptr) const;
  // The first held item among defaultIds, in that order; null otherwise.
  ItemPtr getDefaultItem() const;
  // The active item, resolved (stored id, defaults, first default from the catalog) when unset.
  ItemPtr _activeItem();
  // Resolves the active item when none is set (not stored, not announced); the active item.
  ItemPtr resolveMissingActiveItem();
  // Sets, stores and announces the active item.
  void setActiveItem(ItemPtr item);
  // Sets and stores it without the event.
  void setActiveItemWithoutCallback(ItemPtr item);
  // The held item with the id becomes active; with allowFromCatalog a missing one is added first.
  ItemPtr setActiveItemWithId(std::string_view id, bool allowFromCatalog);
  // name() + "_SELECTION".
  std::string getActiveItemPersistenceKey() const;
  // The template document named by the active item's "Prototype", loaded on first use; empty
  // handle (logged) when there is none.
  engine::JSONNode _activePrototype();

  Catalog* _referenceCatalog() const { return referenceCatalog.get(); }
  engine::Event<>& _inventoryChangedNotification() { return inventoryChangedNotification; }
  // Stored records kept because the catalog could not resolve them.
  size_t _keptRecordCount() const { return _kept.size(); }

private:
  void listenTo(const ItemPtr& item);
  void stopListening(const ItemPtr& item);
  ItemPtr resolveActiveItem();
  void storeSelection(const ItemPtr& item);
  void removeHeld(size_t index);

  // Change listeners on held items (items may outlive the inventory).
  std::unordered_map<const Item*, engine::Subscription> _listening;
  // Root records read while the catalog was unavailable; written back unchanged.
  std::vector<engine::JSONNode> _kept;
  ItemPtr _active;
  engine::JSONNode _prototypeCache;
};
