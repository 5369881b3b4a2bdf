#pragma once
// The in-game store: a screen of product tiles built from a packaged JSON resource, each tile
// selling one thing for an in-game currency through the Cashier. It is also a sink: it reports
// the cheapest price its item tiles ask. Commodities open it when the player cannot pay and
// listen to its purchase and close notifications. A scene has several stores; Storefront::i()
// answers the one enabled most recently (it registers when enabled, not when constructed).
#include <memory>
#include <string>
#include <vector>

#include "economy/CommodityStore.h"
#include "economy/items/Item.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"
#include "framework/core/Unit.h"

class ItemListing;
class ItemStoreProduct;
namespace engine {
class GameObject;
}

class Storefront : public CommodityStore, public SingletonForm<Storefront> {
  TW_CLASS(Storefront, CommodityStore)
public:
  // Stores are many: one enabled over another that lives is no mistake.
  static constexpr SingletonDuplicates singletonDuplicates = SingletonDuplicates::Allowed;
  using ItemSelectedEvent = engine::Event<ItemPtr>;

  // The object under which the tiles are placed.
  engine::Ref<engine::GameObject> productGrid;
  // The title's text element; `title` reads and writes it.
  engine::Ref<engine::Text> titleText;
  // The packaged JSON resource that defines the products.
  std::string productDefinitionJSONFile;
  // The resource is enciphered: read only deciphered, and never logged.
  bool secure = false;
  // Key of the product array in that document.
  std::string productListKey = "items";
  // Create the tiles from the last element to the first.
  bool inverseOrder = false;
  // Rebuild whenever the store is enabled.
  bool rebuildOnEnable = false;
  // The unit the store's products are counted in.
  Unit itemUnit;
  // Handed to every cash tile / every item tile.
  engine::Event<> getForFreeEvent;
  engine::Event<> upsellEvent;
  // Raised with the item selected / bought in this store.
  ItemSelectedEvent itemSelectedEvent;
  ItemSelectedEvent itemPurchasedEvent;
  // Receives the tiles' named messages; the store's own object when unset.
  engine::Ref<engine::GameObject> sendCustomMessagesTo;
  // The item last selected here (runtime).
  ItemPtr lastSelectedItem;
  // The item tiles found under the grid after the last rebuild (runtime).
  std::vector<engine::Ref<ItemStoreProduct>> itemProducts;

  ~Storefront() override;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  std::string _title() const;
  void _title(std::string text);
  engine::Event<>& _closeNotification() { return closeNotification; }
  engine::Event<>& _purchaseNotification() { return purchaseCompletedNotification; }

  // Removes the tiles, loads them again from the resource, collects itemProducts, then afterRebuild.
  void rebuild();
  // Shows / leaves the store (its screen when it is on one).
  void open();
  void close();
  void closeStore() override { close(); }
  void openStore() override;
  // Parents a tile under the grid.
  void add(ItemListing* tile);
  // The cheapest item-tile price (in the commodity when given); the first of equal ones; null
  // without item tiles or without one in that commodity.
  std::shared_ptr<CommodityValue> sinkValue(Commodity* limitCommodityTo) override;
  Unit getUnit() override { return itemUnit; }
  // After every rebuild; nothing here.
  virtual void afterRebuild() {}
  // Raises the purchase notification once: a real-money purchase of this store's cash tiles was
  // delivered (the pending retries of a not-enough flow run on it). A purchase paid with an
  // in-game currency raises nothing: it brings none of the currency a retry waits for.
  void purchaseCompleted();
  engine::GameObject* getCustomMessageTargetObject() const;

  // Listeners attached to every item tile.
  void userSelectedItem(ItemPtr item);
  void userPurchasedItem(ItemPtr item);

protected:
  // Each created tile: placed, and connected to this store.
  virtual void setupTile(engine::GameObject* tile, int index);

private:
  void removeTiles();
  void loadTiles();
};
