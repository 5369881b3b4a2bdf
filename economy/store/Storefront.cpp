/*
 * Builds a store's tiles from a JSON document and connects them back to the store. A rebuild
 * removes the old tiles, creates and sets up new ones, then collects the item tiles that sinkValue
 * compares. Selecting or buying in a tile calls back into the store, which rebuilds first and
 * raises its own event afterwards. Opening and closing work on the surrounding screen when there
 * is one, and on the store's object otherwise.
 */
#include "economy/store/Storefront.h"

#include "economy/store/ItemStoreProduct.h"
#include "economy/store/SendMessageToStorefront.h"
#include "economy/store/cash/CashProduct.h"
#include "economy/values/CommodityValueHolders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutElement.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONInstantiate.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "services/Analytics.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenSystem.h"

using namespace engine;

TW_REGISTER(Storefront) {
  r.field("productGrid", &Storefront::productGrid);
  r.field("titleText", &Storefront::titleText);
  r.field("productDefinitionJSONFile", &Storefront::productDefinitionJSONFile);
  r.field("secure", &Storefront::secure);
  r.field("productListKey", &Storefront::productListKey);
  r.field("inverseOrder", &Storefront::inverseOrder);
  r.field("rebuildOnEnable", &Storefront::rebuildOnEnable);
  r.field("itemUnit", &Storefront::itemUnit);
  r.field("getForFreeEvent", &Storefront::getForFreeEvent);
  r.field("upsellEvent", &Storefront::upsellEvent);
  r.field("sendCustomMessagesTo", &Storefront::sendCustomMessagesTo);
  // The casts choose the getter and the setter among the two _title overloads.
  r.property("title", static_cast<std::string (Storefront::*)() const>(&Storefront::_title),
             static_cast<void (Storefront::*)(std::string)>(&Storefront::_title))
      .transfer();
  r.method("rebuild", &Storefront::rebuild);
  r.method("open", &Storefront::open);
  r.method("close", &Storefront::close);
  r.method("openStore", &Storefront::openStore);
}
TW_TRANSFERRABLE(Storefront);

Storefront::~Storefront() { clearSingleton(this); }

std::string Storefront::_title() const { return titleText ? titleText->text() : std::string(); }
void Storefront::_title(std::string text) {
  if (Text* t = titleText.get()) t->setText(std::move(text));
}

void Storefront::onEnable() {
  // Registered before the rebuild, so Storefront::i() already answers this store while its tiles
  // are being created.
  registerSingleton(this);
  if (rebuildOnEnable) rebuild();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("Storefront_" + gameObject()->name());
}

// Tied to disabling and not to close(), so a store switched off in another way also tells its
// listeners. The singleton slot is kept here.
void Storefront::onDisable() { closeNotification.invoke(); }

// A destroyed store leaves the slot empty, not holding a dead registration.
void Storefront::onDestroy() { clearSingleton(this); }

namespace {
// The screen the store is on: its own object's, else the nearest above it.
UIScreen* screenOf(GameObject* g) { return g ? g->getComponentInParent<UIScreen>() : nullptr; }
}  // namespace

void Storefront::open() {
  // The screen may belong to an object higher up. Showing it does not replace activating the
  // store's own object, which can be switched off by itself.
  if (UIScreen* screen = screenOf(gameObject())) screen->show();
  gameObject()->setActive(true);
}

void Storefront::close() {
  UIScreen* screen = screenOf(gameObject());
  if (!screen) {
    gameObject()->setActive(false);
    return;
  }
  // Back to where the player came from (the menu, or the run that asked for more).
  UIScreenSystem* system = UIScreenSystem::i();
  // Going back needs this screen to be the active one and the previous screen to be a different
  // one. Otherwise a store closed from behind another screen would change what the player sees, or
  // the same screen would be shown again instead of closing.
  if (system && system->getActiveScreen() == screen && system->getPreviousScreen() &&
      system->getPreviousScreen() != screen)
    system->showPreviousScreen();
  else
    screen->hide();
}

void Storefront::openStore() {
  CommodityStore::openStore();
  open();
}

void Storefront::add(ItemListing* tile) {
  GameObject* grid = productGrid.get();
  if (!tile || !grid) return;
  tile->gameObject()->setParent(grid, false);
}

void Storefront::rebuild() {
  removeTiles();
  loadTiles();
  // Cleared even when no grid is set, so no tile of an earlier build stays in the list.
  itemProducts.clear();
  if (GameObject* grid = productGrid.get())
    for (ItemStoreProduct* tile : grid->getComponentsInChildren<ItemStoreProduct>(false))
      itemProducts.emplace_back(tile);
  afterRebuild();
}

void Storefront::removeTiles() {
  GameObject* grid = productGrid.get();
  if (!grid) return;
  // Gathered first, because detaching a child changes the count and the indexes that the loop runs
  // over.
  std::vector<GameObject*> tiles;
  for (size_t i = 0; i < grid->childCount(); ++i) {
    GameObject* c = grid->child(i);
    if (!c || c->isDestroyPending()) continue;
    // Fixed decorations (ignored by the layout) stay.
    auto* layout = c->getComponent<LayoutElement>();
    if (layout && layout->ignoreLayout()) continue;
    tiles.push_back(c);
  }
  for (GameObject* c : tiles) {
    // A destroyed object can remain for a while as destroy-pending. Hiding and detaching it at
    // once keeps it out of the layout and out of the search that rebuild makes next.
    c->setActive(false);
    c->setParent(nullptr, false);
    Object::destroy(c);
  }
}

// Runs after the old tiles are gone, so a missing document or product list leaves the store
// without product tiles and only logs an error.
void Storefront::loadTiles() {
  std::optional<JSONNode> document;
  // An enciphered list is read only deciphered (no plain fallback), and its text is never logged.
  if (!productDefinitionJSONFile.empty()) document = JSONIO::readFromResources(productDefinitionJSONFile, secure, false, true);
  if (!document) {
    Log::error(cat("There is no content for ", gameObject()->name(), " JSON File: ", productDefinitionJSONFile));
    return;
  }
  // The document is first applied to the store itself. The title is the one member this class
  // marks for transfer.
  JSONTransfer::JSONToObject(*document, this);
  JSONNode products = document->get(productListKey);
  if (!products.isArray()) {
    Log::error(cat("Storefront: ", gameObject()->name(), " finds no product list \"", productListKey, "\" in ",
                   productDefinitionJSONFile));
    return;
  }
  Ref<Storefront> self(this);
  JSONInstantiate::instantiateArray(
      products, "storePrefab",
      [self](GameObject* tile, int index) {
        if (Storefront* s = self.get()) s->setupTile(tile, index);
      },
      inverseOrder);
}

// Names, places and connects one new tile. An item id is preferred as the name, then a cash
// product id. A tile with neither gets its index added, so "Offer" at index 2 becomes "Offer_2".
void Storefront::setupTile(GameObject* tile, int index) {
  // Tiles are named for what they sell, so a log line or a test finds them.
  if (auto* item = tile->getComponent<ItemStoreProduct>(); item && !item->id.empty()) tile->setName(item->id);
  else if (auto* cash = tile->getComponent<CashProduct>(); cash && !cash->_productId().empty()) tile->setName(cash->_productId());
  else tile->setName(cat(tile->name(), "_", index));
  if (GameObject* grid = productGrid.get()) tile->setParent(grid, false);
  // Reset after the parenting, as local values are relative to the new parent.
  tile->transform()->setLocalPosition(Vector3());
  tile->transform()->setLocalRotation(Quaternion::identity());
  tile->transform()->setLocalScale(Vector3(1, 1, 1));
  Ref<Storefront> self(this);
  if (auto* item = tile->getComponent<ItemStoreProduct>()) {
    // Removing listeners first means that setting up a tile twice does not make the store react
    // twice. It also drops listeners added earlier, so other code should listen to the store's own
    // events.
    item->itemSelectedEvent.removeAllListeners();
    item->itemSelectedEvent.addPermanentListener([self](ItemPtr i) {
      if (Storefront* s = self.get()) s->userSelectedItem(std::move(i));
    });
    item->itemPurchasedEvent.removeAllListeners();
    item->itemPurchasedEvent.addPermanentListener([self](ItemPtr i) {
      if (Storefront* s = self.get()) s->userPurchasedItem(std::move(i));
    });
    // The store's event replaces the tile's own, so a tile with an inactive item raises what was
    // configured on the store.
    item->upsellEvent = upsellEvent;
    CommodityValueHolders::holderCreated(item);
  }
  for (SendMessageToStorefront* sender : tile->getComponentsInChildren<SendMessageToStorefront>(true))
    sender->storefront = self;
  if (auto* cash = tile->getComponent<CashProduct>()) cash->getForFreeEvent = getForFreeEvent;
}

std::shared_ptr<CommodityValue> Storefront::sinkValue(Commodity* limitCommodityTo) {
  ItemStoreProduct* kept = nullptr;
  for (const Ref<ItemStoreProduct>& ref : itemProducts) {
    ItemStoreProduct* tile = ref.get();
    if (!tile) continue;
    // Without a limit, amounts are compared as bare numbers across currencies, so 5 of one beats
    // 100 of another. For prices 50, 30 and 30 the second tile is kept.
    if (limitCommodityTo && tile->price._commodity() != limitCommodityTo) continue;
    // Ties keep the earlier tile.
    if (!kept || tile->price._amount() < kept->price._amount()) kept = tile;
  }
  if (!kept) return nullptr;
  return std::make_shared<CommodityValue>(&kept->price);
}

void Storefront::purchaseCompleted() { purchaseCompletedNotification.invoke(); }

GameObject* Storefront::getCustomMessageTargetObject() const {
  if (GameObject* g = sendCustomMessagesTo.get()) return g;
  return gameObject();
}

void Storefront::userSelectedItem(ItemPtr item) {
  // Stored before the rebuild, so afterRebuild can already read the new selection. The item is a
  // parameter by value because the rebuild removes the tile that sent it.
  lastSelectedItem = item;
  rebuild();
  itemSelectedEvent.invoke(item);
}

void Storefront::userPurchasedItem(ItemPtr item) {
  // The same order as for selecting: listeners find the new tiles in place. Buying leaves
  // lastSelectedItem unchanged.
  rebuild();
  itemPurchasedEvent.invoke(item);
}
