#pragma once
// A store tile that sells one catalog item into an inventory for an in-game currency. It
// shows the price, locks the item until the player's level reaches the item's
// "availableFromLevel", and offers buying while the inventory takes more and selecting once
// the item is owned.
#include <memory>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/items/Item.h"
#include "economy/tiles/ItemListing.h"
#include "economy/values/CommodityValueHolder.h"
#include "engine/core/Event.h"

class Catalog;
class Inventory;

class ItemStoreProduct : public ItemListing, public CommodityValueHolder {
  TW_CLASS(ItemStoreProduct, ItemListing)
public:
  using ItemEvent = engine::Event<ItemPtr>;

  // Catalog id of the item sold.
  std::string id;
  // Its price.
  CurrencyValue price;
  // Where a bought item goes, and where owned copies are counted.
  engine::Ref<Inventory> targetInventory;
  // The catalog the item comes from.
  engine::Ref<Catalog> sourceCatalog;
  // Controls, each optional.
  engine::Ref<engine::GameObject> buyButton, selectButton, ownerInfo;
  // Shows the price.
  engine::Ref<CurrencyValueDisplay> valueDisplay;
  // Shown while the item waits for a level, with "LEVEL " and that level.
  engine::Ref<engine::GameObject> levelInfo;
  engine::Ref<engine::Text> levelInfoText;
  // How many of the item the inventory holds; optional.
  engine::Ref<engine::Text> amountText;
  // Buying stays possible while owned (and selecting while buyable).
  bool canSelectAndBuySimultaneously = false;
  // The player's level is the number of levels this inventory holds (the game's levels
  // reached); unset, it is the experience level.
  engine::Ref<Inventory> levelInventory;
  // The item (runtime).
  ItemPtr item;
  // Raised with the item on select / after a purchase; the store listens.
  ItemEvent itemSelectedEvent;
  ItemEvent itemPurchasedEvent;
  // Raised when the item belongs to another edition (set by the store).
  engine::Event<> upsellEvent;

  void start() override;

  const ItemPtr& _item() const { return item; }
  const CurrencyValue& _price() const { return price; }
  ItemEvent& _itemSelectedEvent() { return itemSelectedEvent; }
  ItemEvent& _itemPurchasedEvent() { return itemPurchasedEvent; }

  // Looks the item up in the catalog (logged when missing).
  void findItem();
  void replaceValues(const CommodityValueReplacers& replacers) override;
  // Redraws buttons, price, level lock and owner info.
  virtual void updateInfo();
  virtual bool isBuyingAllowed();
  virtual bool isSelectingAllowed();
  // Bound to the buy / select buttons.
  void purchase();
  void select();

  // The level the lock compares with; and whether the item waits for a higher one.
  int playerLevel() const;
  bool isLockedByLevel() const;
  // Copies of the item the target inventory holds.
  int ownedAmount() const;

protected:
  static void show(const engine::Ref<engine::GameObject>& g, bool on);
};
