/*
 * Fills a grid with one tile per inventory item and rebuilds it when the inventory reports a
 * change. A change while the screen is inactive only sets a flag, and the next enable does the
 * build. A build empties the grid, picks items from the inventory and the optional catalog,
 * filters them, creates each tile from the template its data names, places it and finally hands it
 * its item. Opening for a given item shows the screen first and scrolls a moment later.
 */
#include "economy/screens/InventoryScreen.h"

#include "contracts/Installed.h"
#include "contracts/Tuning.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "framework/core/ObjectPooler.h"
#include "framework/data/JSONInstantiate.h"
#include "ui/ScrollSnapTarget.h"
#include "ui/parallax/PlacementReference.h"

using namespace engine;

TW_REGISTER(InventoryScreen) {
  r.field("uiScreen", &InventoryScreen::uiScreen);
  r.field("itemGrid", &InventoryScreen::itemGrid);
  r.field("titleText", &InventoryScreen::titleText);
  r.field("inventory", &InventoryScreen::inventory);
  r.field("showMissingItemsCatalog", &InventoryScreen::showMissingItemsCatalog);
  r.field("getMissingItemsEvent", &InventoryScreen::getMissingItemsEvent);
  r.field("upsellEvent", &InventoryScreen::upsellEvent);
  r.field("levelInventory", &InventoryScreen::levelInventory);
  r.field("instantiateFromPool", &InventoryScreen::instantiateFromPool);
  r.field("useCatalogOrdering", &InventoryScreen::useCatalogOrdering);
  r.field("useScrollSnapObjects", &InventoryScreen::useScrollSnapObjects);
  r.field("scrollSnapper", &InventoryScreen::scrollSnapper);
  r.field("usePlacementReferences", &InventoryScreen::usePlacementReferences);
  r.field("clearOnDisable", &InventoryScreen::clearOnDisable);
  r.field("templateKey", &InventoryScreen::templateKey);
  r.field("onlyOneRebuild", &InventoryScreen::onlyOneRebuild);
  r.field("itemFilters", &InventoryScreen::itemFilters);
  r.method("rebuild", &InventoryScreen::rebuild);
  r.method("rebuildNow", &InventoryScreen::rebuildNow);
  r.method("refreshItems", &InventoryScreen::refreshItems);
  r.method("removeAllProducts", &InventoryScreen::removeAllProducts);
  r.method("scrollToOpenItem", &InventoryScreen::scrollToOpenItem);
}

void InventoryScreen::awake() {
  if (useScrollSnapObjects && !scrollSnapper) scrollSnapper = Ref<ScrollSnapper>(gameObject()->getComponentInChildren<ScrollSnapper>(true));
  listen();
}

void InventoryScreen::_inventory(Inventory* to) {
  inventory = Ref<Inventory>(to);
  listen();
  rebuild();
}

void InventoryScreen::listen() {
  // The same inventory keeps its live subscription, so calling this again does not add a second
  // listener. A null inventory has none, and a change of inventory drops the old one first.
  if (_listened.get() == inventory.get() && _changes) return;
  _changes.reset();
  _listened = inventory;
  Inventory* inv = inventory.get();
  if (!inv) return;
  // The listener holds a reference it resolves on each call rather than a bare this, so a
  // notification that finds no screen does nothing.
  Ref<InventoryScreen> self(this);
  _changes = inv->inventoryChangedNotification.addListener([self] {
    if (InventoryScreen* s = self.get()) s->rebuild();
  });
}

void InventoryScreen::onEnable() {
  // The flag starts true, so the first enable builds the grid. Later enables build only if a
  // change came while hidden or the tiles were cleared.
  if (!rebuildOnNextEnable) return;
  rebuildOnNextEnable = false;
  rebuildNow();
}

void InventoryScreen::onDisable() {
  if (!clearOnDisable) return;
  removeAllProducts();
  // With onlyOneRebuild set, a rebuild would otherwise just redraw tiles that are no longer there.
  firstRebuild = true;
  rebuildOnNextEnable = true;
}

void InventoryScreen::rebuild() {
  if (!gameObject()->activeInHierarchy()) {
    rebuildOnNextEnable = true;
    return;
  }
  // In the redraw-only mode the set of tiles is fixed after the first build: items gained or lost
  // later neither add nor remove a tile.
  if (onlyOneRebuild && !firstRebuild) refreshItems();
  else rebuildNow();
}

void InventoryScreen::rebuildNow() {
  removeAllProducts();
  loadItemsFromInventory();
  // The snapper collects its targets after the new tiles are in the grid, or it would still work
  // with the removed ones.
  if (useScrollSnapObjects)
    if (ScrollSnapper* snapper = scrollSnapper.get()) snapper->refreshTargets(false);
  firstRebuild = false;
}

std::vector<InventoryItemListing*> InventoryScreen::tiles() const {
  std::vector<InventoryItemListing*> out;
  GameObject* grid = itemGrid.get();
  if (!grid) return out;
  for (size_t i = 0; i < grid->childCount(); ++i)
    if (GameObject* c = grid->child(i); c && !c->isDestroyPending())
      if (auto* tile = c->getComponent<InventoryItemListing>()) out.push_back(tile);
  return out;
}

void InventoryScreen::refreshItems() {
  for (InventoryItemListing* tile : gameObject()->getComponentsInChildren<InventoryItemListing>(false)) tile->updateInfo();
}

void InventoryScreen::removeAllProducts() {
  GameObject* grid = itemGrid.get();
  if (!grid) return;
  std::vector<GameObject*> children;
  // The children are copied first because handing tiles back or destroying them can change the
  // grid's child list during the walk.
  for (size_t i = 0; i < grid->childCount(); ++i) children.push_back(grid->child(i));
  for (GameObject* c : children) {
    if (!c || c->isDestroyPending()) continue;
    // In a snapping list the grid also holds its fixed rows; only snap targets are tiles.
    if (useScrollSnapObjects && !c->getComponent<ScrollSnapTarget>()) continue;
    if (instantiateFromPool) {
      ObjectPooler::returnObject(c);
    } else {
      // A tile may be the one whose action changed the inventory: it goes at the end of the
      // frame, out of the grid at once.
      c->setActive(false);
      Object::destroy(c);
    }
  }
}

void InventoryScreen::loadItemsFromInventory() {
  Inventory* inv = inventory.get();
  if (!inv) return;
  Catalog* catalog = showMissingItemsCatalog.get();
  std::vector<ItemPtr> held = inv->items;  // tiles may change the inventory while made
  // The catalog leads here: with catalog A, B, C and held C, A, A, D the tiles are A, A, B, C.
  // Duplicates each get a tile, B is shown as not owned, and D gets none because the catalog lacks
  // it. Without catalog ordering the same data gives C, A, A, D, B.
  if (catalog && useCatalogOrdering) {
    for (const ItemPtr& proto : std::vector<ItemPtr>(catalog->items)) {
      if (!proto) continue;
      bool any = false;
      for (const ItemPtr& owned : held)
        if (owned && owned->_id() == proto->_id()) {
          createOneItem(owned, true);
          any = true;
        }
      if (!any) createOneItem(proto, false);
    }
    return;
  }
  for (const ItemPtr& owned : held)
    if (owned) createOneItem(owned, true);
  if (!catalog) return;
  for (const ItemPtr& proto : std::vector<ItemPtr>(catalog->items))
    if (proto && !inv->hasItemWithId(proto->_idOrEmpty())) createOneItem(proto, false);
}

InventoryItemListing* InventoryScreen::createOneItem(const ItemPtr& item, bool owned) {
  // Both filters apply to owned and missing items alike, and run before anything is instantiated.
  if (!item || !itemFilters.passItem(item.get()) || !customItemFilters.passItem(item.get())) return nullptr;
  GameObject* made = JSONInstantiate::instantiateSingle(item->_data()._json(), templateKey, instantiateFromPool);
  if (!made) return nullptr;
  // Placement comes before the tile is given its item. A template without a listing component is
  // still placed in the grid, though null is returned for it.
  forEachCreatedTemplate(made, item, owned);
  auto* tile = made->getComponent<InventoryItemListing>();
  if (tile) forEachInventoryItemListing(tile, item, owned);
  return tile;
}

void InventoryScreen::forEachCreatedTemplate(GameObject* created, const ItemPtr& item, bool) {
  std::string id = item->_idOrEmpty();
  // The name is the link to the item: placement boxes are matched by it below, and
  // scrollToOpenItem later passes the same id to the snapper.
  created->setName(id);
  GameObject* grid = itemGrid.get();
  if (!grid) return;
  if (usePlacementReferences) {
    for (size_t i = 0; i < grid->childCount(); ++i) {
      GameObject* c = grid->child(i);
      // The new object bears the same name as its box, so it is skipped in case it already sits in
      // the grid.
      if (!c || c == created || c->name() != id) continue;
      if (auto* box = c->getComponent<PlacementReference>()) {
        box->setPlacementFor(created);
        return;
      }
    }
  }
  // Reached without placement references or when no box matches the id. The local transform is
  // reset so that values from the template or an earlier pooled use do not shift the tile.
  created->setParent(grid, false);
  created->transform()->setLocalPosition(Vector3());
  created->transform()->setLocalRotation(Quaternion::identity());
  created->transform()->setLocalScale(Vector3(1, 1, 1));
}

void InventoryScreen::forEachInventoryItemListing(InventoryItemListing* tile, const ItemPtr& item, bool) {
  // A tile template made for any inventory buys into and selects in this screen's one.
  if (!tile->targetInventory) tile->targetInventory = inventory;
  if (!tile->levelInventory) tile->levelInventory = levelInventory;
  // Unlike the two inventories above, these are overwritten on every build, so a reused tile does
  // not keep another screen's catalog or events.
  tile->sourceCatalog = showMissingItemsCatalog;
  tile->getMissingItemEvent = getMissingItemsEvent;
  tile->upsellEvent = upsellEvent;
  tile->customEvent = customEvent;
  // Comes last, so the inventories, catalog and events are already in place when the tile receives
  // its item.
  tile->setItem(item);
}

void InventoryScreen::openWithItemIfFound(const ItemPtr& item) {
  if (!item || !uiScreen) return;
  std::string id = item->_idOrEmpty();
  Inventory* inv = inventory.get();
  Catalog* catalog = showMissingItemsCatalog.get();
  // An item found in neither place leaves the screen closed and openWithItem unchanged.
  if (!(inv && inv->hasItemWithId(id)) && !(catalog && catalog->hasItemWithId(id))) return;
  uiScreen->show();
  openWithItem = item;
  // After the shown screen has built and laid out its tiles.
  invoke("scrollToOpenItem", 0.25f);
}

// The item is kept after scrolling, so a later call scrolls to it again.
void InventoryScreen::scrollToOpenItem() {
  ScrollSnapper* snapper = scrollSnapper.get();
  if (!snapper || !openWithItem) return;
  snapper->scrollTo(std::string_view(openWithItem->_idOrEmpty()));
}

void InventoryScreen::startTuning(const std::shared_ptr<LeveledValueItem>& item) {
  contracts::Tuning* tuning = contracts::get<contracts::Tuning>();
  if (!item) return;
  // The warning covers both a missing tuning service and one that declines to open; a null item is
  // ignored silently.
  if (!tuning || !tuning->openTuneScreen(inventory.get(), item))
    Log::warning(cat("InventoryScreen: no upgrade screen to tune ", item->_idOrEmpty()));
}
