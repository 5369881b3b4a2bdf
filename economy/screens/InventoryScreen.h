#pragma once
// A grid of item tiles: one per item of an inventory, optionally with tiles for the catalog
// items not owned yet, filtered and ordered, kept in step with the inventory.
#include <string>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/inventory/ItemFilter.h"
#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/ScrollSnapper.h"
#include "ui/UIScreen.h"

class LeveledValueItem;

class InventoryScreen : public engine::Behaviour {
  TW_CLASS(InventoryScreen, engine::Behaviour)
public:
  // Shown by openWithItemIfFound.
  engine::Ref<UIScreen> uiScreen;
  // The parent of the tiles.
  engine::Ref<engine::GameObject> itemGrid;
  // The screen's title (no operation writes it).
  engine::Ref<engine::Text> titleText;
  // The items shown.
  engine::Ref<Inventory> inventory;
  // Its items the inventory lacks are shown too.
  engine::Ref<Catalog> showMissingItemsCatalog;
  // Handed to every tile.
  engine::Event<> getMissingItemsEvent;
  engine::Event<> upsellEvent;
  InventoryItemListing::CustomEvent customEvent;
  // Handed to tiles that have none: the levels that unlock items.
  engine::Ref<Inventory> levelInventory;
  // Tiles come from the object pool and go back to it.
  bool instantiateFromPool = false;
  // Order by the catalog instead of the inventory.
  bool useCatalogOrdering = false;
  // The grid is a snapping scroll list: only its snap targets are tiles, and the snapper
  // (the first one below the screen when unset) collects them again after a build.
  bool useScrollSnapObjects = false;
  engine::Ref<ScrollSnapper> scrollSnapper;
  // Tiles are fitted into placement boxes named after the item id.
  bool usePlacementReferences = false;
  // Hiding the screen removes its tiles.
  bool clearOnDisable = false;
  // The item data key naming a tile's template.
  std::string templateKey = "inventoryPrefab";
  // After the first build only redraw the tiles.
  bool onlyOneRebuild = false;
  // Only items passing both are shown.
  DefaultItemFilters itemFilters;
  ItemFilters customItemFilters;
  // Runtime.
  bool rebuildOnNextEnable = true;
  ItemPtr openWithItem;
  bool firstRebuild = true;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  Inventory* _inventory() const { return inventory.get(); }
  void _inventory(Inventory* to);
  DefaultItemFilters& _itemFilters() { return itemFilters; }
  ItemFilters& _customItemFilters() { return customItemFilters; }

  // Rebuilds now, or at the next enable while the screen is hidden.
  void rebuild();
  void rebuildNow();
  // Redraws every active tile under the screen.
  void refreshItems();
  void removeAllProducts();
  void loadItemsFromInventory();
  // The tile of one item, when it passes the filters; null otherwise.
  InventoryItemListing* createOneItem(const ItemPtr& item, bool owned);
  // Shows uiScreen when the item (by id) is held or in the missing-items catalog, and a
  // quarter second later scrolls to its tile.
  void openWithItemIfFound(const ItemPtr& item);
  // The scroll snapper selects the tile named after openWithItem's id.
  void scrollToOpenItem();
  // Opens the upgrade screen for the item of this screen's inventory.
  void startTuning(const std::shared_ptr<LeveledValueItem>& item);

  // The tiles made, in grid order (ones being removed left out).
  std::vector<InventoryItemListing*> tiles() const;

protected:
  virtual void forEachCreatedTemplate(engine::GameObject* created, const ItemPtr& item, bool owned);
  virtual void forEachInventoryItemListing(InventoryItemListing* tile, const ItemPtr& item, bool owned);

private:
  void listen();
  engine::Subscription _changes;
  engine::Ref<Inventory> _listened;
};
