#pragma once
// The tile of one item in inventory and selection screens: drawn in one of four modes (owned
// in its inventory, selectable, to be got, preview) and carrying the tile actions (select, buy,
// get for real money, sell, open, tune, apply a modifier, describe). A GET tile turns into
// SELECT by itself once its item is owned.
#include <memory>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "framework/core/ObjectPoolListener.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class QuickCashStorefront;

class InventoryItemListing : public ItemListing, public ObjectPoolListener {
  TW_CLASS(InventoryItemListing, ItemListing)
public:
  enum class Mode : int32_t { INVENTORY = 0, SELECT = 1, GET = 2, PREVIEW = 3 };
  using ItemSelectedEvent = engine::Event<ItemPtr>;
  using CustomEvent = engine::Event<ItemPtr, std::string>;

  // The price of getting the item (item records fill it under "price").
  CurrencyValue price;
  // Shown on a GET tile when the price can be paid now.
  engine::Ref<engine::GameObject> buyNotification;
  // Shows the price.
  engine::Ref<CommodityValueDisplay> valueDisplay;
  // Where a bought item goes and where owned copies are looked up.
  engine::Ref<Inventory> targetInventory;
  // The catalog the tile's screen shows missing items from.
  engine::Ref<Catalog> sourceCatalog;
  // Fired by get (for the edition / for other editions).
  engine::Event<> getMissingItemEvent;
  engine::Event<> upsellEvent;
  // Fired by sendCustomEvent with the item and the event id.
  CustomEvent customEvent;

  // Controls, each optional.
  engine::Ref<engine::GameObject> tuneButton, openButton, sellButton, selectButton, getButton, getWithCashButton,
      cannotBePurchasedInfo, previewInfo;
  // The real-money price on getWithCashButton; set, the button shows only for items the quick
  // cash store sells.
  engine::Ref<StaticCommodityValueDisplay> getWithCashPriceDisplay;

  // The pointer beside the tile, and the mark of the selected tile.
  engine::Ref<engine::GameObject> pointer, selectedMark;
  bool recolorPointer = false;
  // A SELECT pointer takes passedPointerColor when the item's level is passed.
  bool levelBasedRecolor = false;
  engine::Color getPointerColor = engine::Color::white();
  engine::Color selectPointerColor = engine::Color::white();
  engine::Color passedPointerColor = engine::Color::white();
  std::shared_ptr<engine::Sprite> getPointerSprite, selectPointerSprite;
  bool switchPointer = false;
  bool showOnlyInventoryPointers = false;
  bool reparentPointer = false;
  engine::Ref<engine::GameObject> reparentPointerTo;
  int reparentSiblingIndex = 1;

  // A bought item becomes the selected one.
  bool purchaseSelects = true;
  // A SELECT tile of the selected item hides its select button.
  bool hideSelectIfSelected = false;
  // get fires upsellEvent for items of other content editions.
  bool limitGetToVersion = true;

  // Levels reached gate the items: the reached level is the number of levels this inventory
  // holds, and an item whose "availableFromLevel" is above it cannot be bought yet. Optional.
  engine::Ref<Inventory> levelInventory;
  // Shows "Level ${level}" (template below) on a tile locked by level; optional.
  engine::Ref<engine::Text> lockedInfoText;
  std::string lockedInfoTemplate = "Level ${level}";

  // Boxes: the sale question (only OK sells), the description, the gift.
  MessageBoxView sellVerification;
  MessageBoxView itemDescription;
  MessageBoxView giveImmediatelyMessage;

  // Runtime.
  ItemPtr item;
  // Sells the items that can also be had for real money (given by the screen).
  engine::Ref<QuickCashStorefront> quickCashStorefront;
  Mode mode = Mode::GET;
  ItemSelectedEvent itemSelectedEvent;

  void onEnable() override;
  void OnPoolSpawn() override {}
  void OnPoolDeSpawn() override;

  const ItemPtr& _item() const { return item; }
  Inventory* _targetInventory() const { return targetInventory.get(); }
  ItemSelectedEvent& _itemSelectedEvent() { return itemSelectedEvent; }
  QuickCashStorefront* _quickCashStorefront() const { return quickCashStorefront.get(); }
  void _quickCashStorefront(QuickCashStorefront* to);

  // Sets the item and redraws.
  void setItem(ItemPtr to);
  // Drawn at the next redraw.
  void setMode(Mode to) { mode = to; }
  // Redraws the tile by its mode.
  virtual void updateInfo();
  // Becomes a copy of the other tile, at its place.
  void showAndCopyFrom(InventoryItemListing* other);
  void showAndCopyFromObject(engine::GameObject* other);
  // Hands the item to every data viewer under the tile, hidden ones included, so a viewer
  // shown later already has its data.
  void bindViewers();

  // Fires itemSelectedEvent with the item.
  void select();
  // Buys the item for the price through the Cashier (its confirmation box); on success the tile
  // shows the owned copy (SELECT) and, with purchaseSelects, selects it. False when nothing
  // was bought.
  bool purchase();
  // Opens the quick cash store on the item's real-money product, where the player buys it; the
  // completed purchase hands the item out. False (logged) when the store does not sell it.
  bool purchaseWithCash();
  // Asks for a missing item ("GetMissingItem", then getMissingItemEvent or upsellEvent).
  void get();
  // Gives the item without paying when it is not owned yet.
  void giveImmediatelyIfNotOwned();
  // Opens the sale question; its OK sells.
  void verifySell();
  // Sells only on OK, and only when the whole price fits into its commodity: the credit and
  // the removal happen together, and "SoldItem" is raised only for a completed sale.
  bool sell(MessageBox::Result result);
  // Container items: the rewards' opener asks and opens the item's container; an item box
  // leaves the inventory once its opening is over.
  void open();
  void containerOpened(bool doubled);
  // Opens the upgrade screen of the nearest inventory screen above the tile.
  void tune();
  // Applies an item modifier to its target item.
  void applyModifier();
  // Opens the description box with the item data under the key.
  void showItemDescription(std::string dataKey);
  // Fires customEvent with the item and the id.
  void sendCustomEvent(std::string eventId);
  // Whether the tile shows the active (or, for a modifier, applied) item.
  bool isSelected();
  // The real-money product id of the item.
  std::string getCashProductId() const;
  std::string getWithCashPriceProductIdTemplate;

  // Whether the item waits for a later level (levelInventory), and that level.
  bool isLockedByLevel() const;

private:
  void handOverPointer();
  // Whether a GET tile offers its item for real money (and shows the price).
  bool showGetWithCash();
  void tryTurnToSelect();
  void drawPointer(bool selectLook);
  void showPrice(bool visible);
  std::string priceText(bool withUnit) const;
  void setActive(const engine::Ref<engine::GameObject>& g, bool on);

  bool _pointerHandedOver = false;
  engine::Vector3 _pointerLocalPosition;
};
