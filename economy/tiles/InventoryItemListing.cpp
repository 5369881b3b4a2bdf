/*
 * Draws one item as a tile, in an inventory or a shop, and carries out what its buttons ask. The
 * mode decides which buttons, marks and prices updateInfo() shows, and updateInfo() itself turns a
 * GET tile into a SELECT tile once the item is owned. Buying or giving replaces the catalog item
 * in the tile with the inventory's own copy, after which the viewers are bound again and the tile
 * is redrawn. Buying and selling share price and targetInventory, while real-money purchases go
 * through the quick cash store.
 */
#include "economy/tiles/InventoryItemListing.h"

#include <cmath>

#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "contracts/Rewards.h"
#include "economy/cashier/Cashier.h"
#include "economy/containers/CommodityValueContainerItem.h"
#include "economy/containers/ItemContainerItem.h"
#include "economy/containers/MultiValueContainerItem.h"
#include "economy/items/ItemModifier.h"
#include "economy/items/LeveledValueItem.h"
#include "economy/screens/InventoryScreen.h"
#include "economy/store/cash/CashItemProduct.h"
#include "economy/store/cash/CashStorefront.h"
#include "economy/tiles/ItemStateObjectModifier.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/core/VersionMask.h"
#include "framework/data/JSONInstantiate.h"
#include "framework/data/JSONTransferrable.h"
#include "services/Analytics.h"
#include "ui/PrefsViewer.h"

using namespace engine;

TW_REGISTER(InventoryItemListing) {
  r.field("price", &InventoryItemListing::price).transfer();
  r.field("buyNotification", &InventoryItemListing::buyNotification).transfer();
  r.field("valueDisplay", &InventoryItemListing::valueDisplay);
  r.field("targetInventory", &InventoryItemListing::targetInventory).transfer();
  r.field("sourceCatalog", &InventoryItemListing::sourceCatalog);
  r.field("getMissingItemEvent", &InventoryItemListing::getMissingItemEvent);
  r.field("upsellEvent", &InventoryItemListing::upsellEvent);
  r.field("tuneButton", &InventoryItemListing::tuneButton);
  r.field("openButton", &InventoryItemListing::openButton);
  r.field("sellButton", &InventoryItemListing::sellButton);
  r.field("selectButton", &InventoryItemListing::selectButton);
  r.field("getButton", &InventoryItemListing::getButton);
  r.field("getWithCashButton", &InventoryItemListing::getWithCashButton);
  r.field("cannotBePurchasedInfo", &InventoryItemListing::cannotBePurchasedInfo);
  r.field("previewInfo", &InventoryItemListing::previewInfo);
  r.field("getWithCashPriceDisplay", &InventoryItemListing::getWithCashPriceDisplay);
  r.field("getWithCashPriceProductIdTemplate", &InventoryItemListing::getWithCashPriceProductIdTemplate);
  r.field("pointer", &InventoryItemListing::pointer);
  r.field("selectedMark", &InventoryItemListing::selectedMark);
  r.field("recolorPointer", &InventoryItemListing::recolorPointer);
  r.field("levelBasedRecolor", &InventoryItemListing::levelBasedRecolor);
  r.field("getPointerColor", &InventoryItemListing::getPointerColor);
  r.field("selectPointerColor", &InventoryItemListing::selectPointerColor);
  r.field("passedPointerColor", &InventoryItemListing::passedPointerColor);
  r.field("switchPointer", &InventoryItemListing::switchPointer);
  r.field("getPointerSprite", &InventoryItemListing::getPointerSprite);
  r.field("selectPointerSprite", &InventoryItemListing::selectPointerSprite);
  r.field("showOnlyInventoryPointers", &InventoryItemListing::showOnlyInventoryPointers);
  r.field("reparentPointer", &InventoryItemListing::reparentPointer);
  r.field("reparentPointerTo", &InventoryItemListing::reparentPointerTo);
  r.field("reparentSiblingIndex", &InventoryItemListing::reparentSiblingIndex);
  r.field("purchaseSelects", &InventoryItemListing::purchaseSelects);
  r.field("hideSelectIfSelected", &InventoryItemListing::hideSelectIfSelected);
  r.field("limitGetToVersion", &InventoryItemListing::limitGetToVersion);
  r.field("levelInventory", &InventoryItemListing::levelInventory);
  r.field("lockedInfoText", &InventoryItemListing::lockedInfoText);
  r.field("lockedInfoTemplate", &InventoryItemListing::lockedInfoTemplate);
  r.field("sellVerification", &InventoryItemListing::sellVerification);
  r.field("itemDescription", &InventoryItemListing::itemDescription);
  r.field("giveImmediatelyMessage", &InventoryItemListing::giveImmediatelyMessage);
  r.field("mode", &InventoryItemListing::mode);
  r.method("updateInfo", &InventoryItemListing::updateInfo);
  r.method("select", &InventoryItemListing::select);
  r.method("purchase", &InventoryItemListing::purchase);
  r.method("purchaseWithCash", &InventoryItemListing::purchaseWithCash);
  r.method("get", &InventoryItemListing::get);
  r.method("giveImmediatelyIfNotOwned", &InventoryItemListing::giveImmediatelyIfNotOwned);
  r.method("verifySell", &InventoryItemListing::verifySell);
  r.method("open", &InventoryItemListing::open);
  r.method("tune", &InventoryItemListing::tune);
  r.method("applyModifier", &InventoryItemListing::applyModifier);
  r.method("showItemDescription", &InventoryItemListing::showItemDescription);
  r.method("sendCustomEvent", &InventoryItemListing::sendCustomEvent);
  // The registered name leads to the overload that takes a game object, which fetches the tile
  // component from it.
  r.method("showAndCopyFrom", &InventoryItemListing::showAndCopyFromObject);
}
TW_TRANSFERRABLE(InventoryItemListing);

namespace {

// containerPrice() and containerOf() test the same three kinds. A new kind of box has to be added
// to all three functions, or its tile would show an open button without a price or without effect.
bool isContainerItem(const Item* item) {
  return dynamic_cast<const ItemContainerItem*>(item) || dynamic_cast<const MultiValueContainerItem*>(item) ||
         dynamic_cast<const CommodityValueContainerItem*>(item);
}

// The open price of a container item, of whatever kind.
CommodityValue* containerPrice(const Item* item) {
  // A box item may carry no container yet; it then has no open price, and the caller leaves the
  // display as it is.
  if (auto* c = dynamic_cast<const ItemContainerItem*>(item)) return c->_container() ? c->_container()->getPrice() : nullptr;
  if (auto* c = dynamic_cast<const MultiValueContainerItem*>(item))
    return c->_container() ? c->_container()->getPrice() : nullptr;
  if (auto* c = dynamic_cast<const CommodityValueContainerItem*>(item))
    return c->_container() ? c->_container()->getPrice() : nullptr;
  return nullptr;
}

// Returns a shared pointer, so the container stays alive during its opening even if the item is
// dropped meanwhile.
std::shared_ptr<CommonContainer> containerOf(Item* item) {
  if (auto* c = dynamic_cast<ItemContainerItem*>(item)) return c->container;
  if (auto* c = dynamic_cast<MultiValueContainerItem*>(item)) return c->container;
  if (auto* c = dynamic_cast<CommodityValueContainerItem*>(item)) return c->container;
  return nullptr;
}

// An opened item box leaves its inventory; boxes of other contents stay.
void removeOpenedBox(const ItemPtr& box, Inventory* inventory) {
  if (!box || !inventory) return;
  const Item& shown = *box;
  // Compares the exact type, so a class derived from ItemContainerItem is not taken out either.
  if (typeid(shown) != typeid(ItemContainerItem)) return;
  // Removal goes by unique id: an item without one is not a particular held copy, and nothing is
  // removed.
  if (const std::optional<std::string>& uid = box->_uniqueId()) inventory->remove(*uid);
}

void raise(std::string_view event, const std::string& id) {
  if (Analytics::hasInstance()) Analytics::i()->customEvent(event, "id", id);
}

}  // namespace

void InventoryItemListing::setActive(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->setActive(on);
}

void InventoryItemListing::onEnable() {
  // updateInfo() switches the note off in the other three modes and leaves it alone in GET, so for
  // a shop tile it is decided here, at each enable.
  if (mode != Mode::GET) return;
  if (GameObject* note = buyNotification.get()) {
    Commodity* c = price._commodity();
    note->setActive(c && price.amount >= 0 && !isLockedByLevel() && c->canBeDec(price.amount, false));
  }
}

void InventoryItemListing::OnPoolDeSpawn() {
  // The pointer lives beside the tile while shown; it goes home with the tile.
  GameObject* p = pointer.get();
  // Only a pointer that handOverPointer() moved is fetched back. Clearing the flag afterwards lets
  // the next use of the pooled tile hand it over again.
  if (!p || !_pointerHandedOver) return;
  p->setParent(gameObject(), false);
  p->transform()->setLocalPosition(_pointerLocalPosition);
  _pointerHandedOver = false;
}

void InventoryItemListing::_quickCashStorefront(QuickCashStorefront* to) {
  quickCashStorefront = Ref<QuickCashStorefront>(to);
}

void InventoryItemListing::setItem(ItemPtr to) {
  item = std::move(to);
  // The viewers are bound first; if updateInfo() then finds an owned copy, it swaps the item and
  // binds them once more. A null item is allowed and draws an empty tile.
  bindViewers();
  updateInfo();
}

bool InventoryItemListing::isLockedByLevel() const {
  Inventory* levels = levelInventory.get();
  if (!levels || !item) return false;
  // The player's level is the number of entries in levelInventory: with 4 entries an item
  // available from level 5 is locked, with 5 it is open. Without a level inventory or an item
  // nothing is locked.
  return item->_availableFromLevel() > int(levels->Length());
}

void InventoryItemListing::handOverPointer() {
  GameObject* p = pointer.get();
  // The pointer moves only once and only while it is still a direct child of the tile;
  // updateInfo() calls this at each redraw, so repeated calls must do nothing.
  if (_pointerHandedOver || !p || !reparentPointer || p->parent() != gameObject()) return;
  // The tile's own parent is the default. It is written into the field, so later calls and tiles
  // copied from this one use the same place.
  if (!reparentPointerTo) reparentPointerTo = Ref<GameObject>(gameObject()->parent());
  GameObject* to = reparentPointerTo.get();
  if (!to) return;
  // Saved before the parent changes, since afterwards the local position would be relative to the
  // new parent and could not restore the old place.
  _pointerLocalPosition = p->transform()->localPosition();
  p->setParent(to, true);
  p->setSiblingIndex(reparentSiblingIndex);
  _pointerHandedOver = true;
}

void InventoryItemListing::tryTurnToSelect() {
  if (mode != Mode::GET || !item) return;
  // A unique item is taken as owned without asking the inventory, so this also works with no
  // targetInventory.
  if (item->_isUnique()) {
    mode = Mode::SELECT;
    return;
  }
  Inventory* inv = targetInventory.get();
  if (!inv) return;
  // The tile must hold the inventory's own object from here on, because isSelected() compares
  // objects and the catalog item would never match.
  if (ItemPtr owned = inv->getItemWithId(item->_idOrEmpty())) {
    mode = Mode::SELECT;
    item = owned;
    bindViewers();
  }
}

void InventoryItemListing::showPrice(bool visible) {
  CommodityValueDisplay* display = valueDisplay.get();
  if (!display) return;
  display->gameObject()->setActive(visible);
  if (visible) display->setTo(&price);
}

void InventoryItemListing::drawPointer(bool selectLook) {
  GameObject* p = pointer.get();
  if (!p) return;
  Image* image = p->getComponentInChildren<Image>(true);
  if (recolorPointer && image) {
    Color color = selectLook ? selectPointerColor : getPointerColor;
    contracts::Levels* levels = contracts::get<contracts::Levels>();
    // The passed color replaces only the select color; a tile still to be bought keeps
    // getPointerColor whatever the level's state.
    if (selectLook && levelBasedRecolor && item && levels && levels->itemLevelPassed(item->_idOrEmpty()))
      color = passedPointerColor;
    image->setColor(color);
  }
  if (switchPointer && image) image->sprite = selectLook ? selectPointerSprite : getPointerSprite;
}

void InventoryItemListing::updateInfo() {
  handOverPointer();
  tryTurnToSelect();
  // Taken only after tryTurnToSelect(), which may have replaced both the item and the mode; a
  // pointer read earlier could belong to the former catalog item.
  const Item* it = item.get();
  bool container = it && isContainerItem(it);
  bool locked = isLockedByLevel();
  if (Text* t = lockedInfoText.get()) {
    t->gameObject()->setActive(mode == Mode::GET && locked);
    // A locked tile surely has an item, since isLockedByLevel() answers false without one, so the
    // pointer needs no test here.
    if (locked) t->setText(StringTemplate::fill(lockedInfoTemplate, "level", std::to_string(it->_availableFromLevel())));
  }
  switch (mode) {
    case Mode::INVENTORY: {
      setActive(openButton, container);
      auto* leveled = dynamic_cast<const LeveledValueItem*>(it);
      // Only an item with at least one leveled value has something to tune.
      setActive(tuneButton, leveled && leveled->_leveledValueAmount() > 0);
      setActive(sellButton, true);
      setActive(selectButton, false);
      setActive(getButton, false);
      setActive(previewInfo, false);
      setActive(buyNotification, false);
      if (CommodityValueDisplay* display = valueDisplay.get()) {
        if (container) {
          // In the inventory a box shows the price of opening it, not the price the tile buys or
          // sells for.
          if (CommodityValue* open = containerPrice(it)) display->setTo(open);
        } else {
          display->gameObject()->setActive(false);
        }
      }
      break;
    }
    case Mode::SELECT: {
      bool selected = isSelected();
      setActive(openButton, false);
      setActive(tuneButton, true);
      setActive(sellButton, false);
      // The button goes away only when the item is selected and hideSelectIfSelected is set;
      // otherwise a selected item can be selected again.
      setActive(selectButton, !(selected && hideSelectIfSelected));
      setActive(getButton, false);
      setActive(cannotBePurchasedInfo, false);
      setActive(getWithCashButton, false);
      setActive(previewInfo, false);
      setActive(buyNotification, false);
      setActive(selectedMark, selected);
      if (pointer) {
        pointer->setActive(true);
        drawPointer(true);
      }
      showPrice(false);
      if (Image* icon = iconImage.get()) icon->setColor(Color::white());
      break;
    }
    case Mode::GET: {
      // An amount of 0 counts as buyable: the get button shows, while showPrice() below hides the
      // price. A negative amount or a missing commodity turns the button off.
      bool buyable = price._commodity() && price.amount >= 0 && !locked;
      setActive(openButton, false);
      setActive(tuneButton, false);
      setActive(sellButton, false);
      setActive(selectButton, false);
      setActive(previewInfo, false);
      setActive(selectedMark, false);
      // The "cannot be purchased" info is the counterpart of the get button; on a tile built
      // without that button it is left untouched.
      if (getButton) {
        getButton->setActive(buyable);
        setActive(cannotBePurchasedInfo, !buyable);
      }
      setActive(getWithCashButton, showGetWithCash());
      if (GameObject* p = pointer.get()) {
        // With showOnlyInventoryPointers set, a tile gets its pointer only once the item is owned
        // and the mode has become SELECT.
        p->setActive(!showOnlyInventoryPointers);
        drawPointer(false);
      }
      showPrice(price.amount != 0);
      break;
    }
    case Mode::PREVIEW: {
      setActive(openButton, false);
      setActive(tuneButton, false);
      setActive(sellButton, false);
      setActive(selectButton, false);
      setActive(getButton, false);
      setActive(cannotBePurchasedInfo, false);
      setActive(getWithCashButton, false);
      setActive(previewInfo, true);
      setActive(buyNotification, false);
      setActive(selectedMark, false);
      setActive(pointer, false);
      // A preview shows what the item costs but offers no way to buy it.
      showPrice(price.amount != 0);
      break;
    }
  }
  // Only the modes for held items pass the item's state on to the icon object; GET and PREVIEW
  // leave it unchanged.
  if ((mode == Mode::INVENTORY || mode == Mode::SELECT) && iconObjectPlacement && item) {
    if (ItemStateObjectModifier* m = iconObjectStateModifier.get()) m->update(item.get());
    if (Animator* a = iconObjectAnimator.get())
      if (auto* leveled = dynamic_cast<const LeveledValueItem*>(item.get()))
        a->setBool("upgrading", leveled->hasRunningLeveledValues());
  }
}

bool InventoryItemListing::showGetWithCash() {
  QuickCashStorefront* store = quickCashStorefront.get();
  if (!store || !item || !VersionMask::isItemActive(*item)) return false;
  StaticCommodityValueDisplay* display = getWithCashPriceDisplay.get();
  // Without a price display the button shows without looking for the product. With one, the
  // product must exist, because the display is filled from its price.
  if (!display) return true;
  CashItemProduct* product = store->getCashProductAs<CashItemProduct>(getCashProductId());
  if (!product) return false;
  display->setTo(&product->cashPrice);
  return true;
}

bool InventoryItemListing::isSelected() {
  if (!item) return false;
  // A modifier is worn by another item and not made the inventory's active one, so it counts as
  // selected while it is applied to its target.
  if (auto* modifier = dynamic_cast<ItemModifier*>(item.get())) return modifier->isAppliedToTargetItem();
  Inventory* inv = targetInventory.get();
  if (!inv) return false;
  ItemPtr active = inv->resolveMissingActiveItem();
  // The same object is required, not just the same id: a catalog item is not selected even when
  // its owned copy is the active one.
  return active && active == item;
}

// Has to follow each replacement of item, or the viewers under the tile would go on with the data
// and state of the former one.
void InventoryItemListing::bindViewers() {
  if (!item) return;
  for (PrefsViewer* v : gameObject()->getComponentsInChildren<PrefsViewer>(true)) v->setParamizerFrom(item->_data(), item->_state());
}

void InventoryItemListing::showAndCopyFromObject(GameObject* other) {
  if (other) showAndCopyFrom(other->getComponent<InventoryItemListing>());
}

void InventoryItemListing::showAndCopyFrom(InventoryItemListing* other) {
  if (!other || other == this) return;
  // The item's record fills this tile's components first; the fields set below are then taken
  // directly from the other tile, so its mode and events win.
  if (other->item) JSONInstantiate::transferParameters(other->item->_data()._json(), gameObject());
  mode = other->mode;
  itemSelectedEvent = other->itemSelectedEvent;
  reparentPointerTo = other->reparentPointerTo;
  quickCashStorefront = other->quickCashStorefront;
  getMissingItemEvent = other->getMissingItemEvent;
  item = other->item;
  bindViewers();
  updateInfo();
  transform()->setPositionAndRotation(other->transform()->position(), other->transform()->rotation());
  // Activated last, because onEnable() reads the mode, item and price, which by then must be those
  // of the copied tile.
  gameObject()->setActive(true);
}

std::string InventoryItemListing::priceText(bool withUnit) const {
  Commodity* c = price._commodity();
  // Without a commodity there is no format or unit to apply, and the bare number is returned.
  return c ? c->getAmountString(price.amount, withUnit) : cat(price.amount);
}

void InventoryItemListing::select() { itemSelectedEvent.invoke(item); }

// Returns true only when the Cashier has completed the purchase. Each refusal before that leaves
// the item, the mode and the drawing of the tile unchanged.
bool InventoryItemListing::purchase() {
  if (!item) return false;
  Log::info(cat("InventoryItemListing: Customer wants to purchase ", _title(), " with ", priceText(false)));
  Inventory* inv = targetInventory.get();
  // A price read from an item record may be anything: only a finite amount of 0 or more buys.
  if (!inv || !price._commodity() || !std::isfinite(price.amount) || price.amount < 0) {
    Log::warning(cat("InventoryItemListing: ", item->_idOrEmpty(), " cannot be bought here"));
    return false;
  }
  if (isLockedByLevel()) {
    Log::info(cat("InventoryItemListing: ", item->_idOrEmpty(), " unlocks at level ", item->_availableFromLevel()));
    return false;
  }
  Cashier* cashier = Cashier::i();
  if (!cashier) {
    Log::error(cat("InventoryItemListing: no Cashier in the scene; ", item->_idOrEmpty(), " cannot be bought"));
    return false;
  }
  // The Cashier adds a copy of the catalog item: a tile showing an owned copy buys its prototype.
  ItemPtr prototype =
      item->_isPrototype() ? item : (sourceCatalog ? sourceCatalog->getItemWithId(item->_idOrEmpty()) : nullptr);
  // The last of three places to look: the tile's item if it is a prototype, then sourceCatalog,
  // then the catalog the inventory refers to.
  if (!prototype && inv->_referenceCatalog()) prototype = inv->_referenceCatalog()->getItemWithId(item->_idOrEmpty());
  if (!prototype) {
    Log::warning(cat("InventoryItemListing: ", item->_idOrEmpty(), " is in no catalog of ", inv->name()));
    return false;
  }
  if (!cashier->tryToPurchase(prototype, price, inv)) return false;
  // If the inventory holds nothing under this id after the purchase, the tile keeps its catalog
  // item and its mode.
  if (ItemPtr owned = inv->getItemWithId(item->_idOrEmpty())) {
    item = owned;
    mode = Mode::SELECT;
    bindViewers();
  }
  // Runs after the swap, so the listeners receive the owned copy, and before updateInfo(), so the
  // selected mark is drawn from the new selection.
  if (purchaseSelects) {
    if (dynamic_cast<ItemModifier*>(item.get())) applyModifier();
    else select();
  }
  updateInfo();
  return true;
}

bool InventoryItemListing::purchaseWithCash() {
  if (!item) return false;
  QuickCashStorefront* store = quickCashStorefront.get();
  const std::string productId = getCashProductId();
  CashItemProduct* product = store ? store->getCashProductAs<CashItemProduct>(productId) : nullptr;
  if (!product) {
    Log::warning(cat("InventoryItemListing: ", item->_idOrEmpty(), " has no real-money product ", productId));
    return false;
  }
  // The purchase goes straight to the platform's sheet; the quick store's tile delivers the item.
  product->buy();
  // True means that the purchase was started, not that it was paid; the item is not yet the
  // player's.
  return true;
}

std::string InventoryItemListing::getCashProductId() const {
  std::string id = item ? item->_idOrEmpty() : std::string();
  // An empty template makes the item's id the product id; otherwise the id fills the template's
  // "id" slot. The price display and purchaseWithCash() both use this function, so the price shown
  // belongs to the product bought.
  if (getWithCashPriceProductIdTemplate.empty()) return id;
  return StringTemplate::fill(getWithCashPriceProductIdTemplate, "id", id);
}

void InventoryItemListing::get() {
  if (!item) return;
  raise("GetMissingItem", item->_idOrEmpty());
  // An item not active in this version leads to the upsell, but only with limitGetToVersion set;
  // without it getMissingItemEvent is raised for each item.
  bool otherEdition = limitGetToVersion && !VersionMask::isItemActive(*item);
  (otherEdition ? upsellEvent : getMissingItemEvent).invoke();
}

void InventoryItemListing::giveImmediatelyIfNotOwned() {
  Inventory* inv = targetInventory.get();
  // A unique item is a held copy already, and an id found in the inventory is owned, so repeated
  // calls give nothing twice.
  if (!item || !inv || item->_isUnique() || inv->hasItemWithId(item->_idOrEmpty())) return;
  ItemPtr added = inv->add(item);
  // When the inventory takes nothing in, the tile stays as it was and no message opens.
  if (!added) return;
  item = added;
  bindViewers();
  giveImmediatelyMessage.fillTemplates("title", item->_data().getString("title", ""));
  std::string icon = item->_data().getString("icon", "");
  // The message box belongs to the tile and is used again, so the picture and value of an earlier
  // use are cleared when this item brings none.
  if (auto sprite = itemSprite(icon, item->_idOrEmpty())) giveImmediatelyMessage.setImage(sprite);
  else giveImmediatelyMessage.clearImage();
  giveImmediatelyMessage.clearValueDisplay();
  giveImmediatelyMessage.open();
  updateInfo();
  if (purchaseSelects) {
    if (dynamic_cast<ItemModifier*>(item.get())) applyModifier();
    else select();
  }
}

void InventoryItemListing::verifySell() {
  if (!item) return;
  sellVerification.fillTemplates("name", _title(), "price", priceText(true));
  if (auto sprite = iconSprite()) sellVerification.setImage(sprite);
  sellVerification.setValueDisplay(price);
  // The answer comes later, when the tile may be gone; the Ref then gives null and nothing is
  // sold.
  Ref<InventoryItemListing> self(this);
  sellVerification.setCallback([self](MessageBox::Result result) {
    if (InventoryItemListing* tile = self.get()) tile->sell(result);
  });
  sellVerification.open();
}

// Runs through all its checks before changing anything. With a maximum of 1000 and a balance of
// 950, a price of 100 is refused, since only 50 of it would fit.
bool InventoryItemListing::sell(MessageBox::Result result) {
  if (result != MessageBox::Result::OK || !item) return false;
  Log::info(cat("InventoryItemListing: Player wants to sell ", _title(), " with ", priceText(false),
                "  UID = ", item->_uniqueId().value_or("")));
  Inventory* inv = targetInventory.get();
  Commodity* c = price._commodity();
  std::optional<std::string> uid = item->_uniqueId();
  if (!inv || !c || !uid) return false;
  bool held = false;
  // The item may have left the inventory while the question was open; without this search the
  // player would be paid for something no longer held.
  for (const ItemPtr& i : inv->items) held = held || (i && i->_uniqueId() == uid);
  if (!held) return false;
  // The whole price must fit under the maximum: a cropped credit would pay part and keep the item.
  if (!c->canBeAdded(price.amount, true, true)) return false;
  // Held and fitting: the removal and the credit both succeed, as one step.
  inv->remove(*uid);
  c->add(price.amount, true, true);
  Log::info("InventoryItemListing: Item sold");
  raise("SoldItem", item->_idOrEmpty());
  return true;
}

void InventoryItemListing::open() {
  if (!item) return;
  // An item that is no box yields null, and opening it does nothing.
  std::shared_ptr<CommonContainer> container = containerOf(item.get());
  if (!container) return;
  if (contracts::Rewards* rewards = contracts::get<contracts::Rewards>()) {
    Inventory* inventory = targetInventory.get();
    // A box held in an inventory delivers there, from that inventory's catalog, unless its
    // container names its own.
    if (auto* box = dynamic_cast<ItemContainer*>(container.get()); box && inventory) {
      // Written into the container itself and only where it is empty, so a target or catalog it
      // already names is kept.
      if (!box->targetInventory.get()) box->targetInventory = Ref<Inventory>(inventory);
      if (!box->sourceCatalog.get()) box->sourceCatalog = Ref<Catalog>(inventory->_referenceCatalog());
    }
    // The box is taken out when its opening is over, also when this tile was redrawn or
    // destroyed by the inventory's change in the meantime.
    ItemPtr opened = item;
    Ref<Inventory> from(inventory);
    // A true answer means the opener has taken over; after false the container is opened by the
    // lines below.
    if (rewards->askToOpen(container, [opened, from](bool) { removeOpenedBox(opened, from.get()); })) return;
  }
  // Without the rewards' opener in the game, the container is paid and opened here and an item
  // box taken out; nothing here hands its content out.
  if (container->open()) containerOpened(false);
}

void InventoryItemListing::containerOpened(bool) { removeOpenedBox(item, targetInventory.get()); }

void InventoryItemListing::tune() {
  auto leveled = std::dynamic_pointer_cast<LeveledValueItem>(item);
  InventoryScreen* screen = gameObject()->getComponentInParent<InventoryScreen>();
  if (!screen) {
    Log::warning("InventoryItemListing: Inventory screen not found for tuning!");
    return;
  }
  // The tune button also shows on SELECT tiles whose item has no leveled values; the cast gives
  // null for those, and the press does nothing.
  if (leveled) screen->startTuning(leveled);
}

void InventoryItemListing::applyModifier() {
  auto* modifier = dynamic_cast<ItemModifier*>(item.get());
  if (!modifier) return;
  // Applied before the event is raised, so a listener that asks isAppliedToTargetItem() gets the
  // new state.
  modifier->applyToTargetItem();
  itemSelectedEvent.invoke(item);
  raise("ApplyItemModifier", item->_idOrEmpty());
}

void InventoryItemListing::showItemDescription(std::string dataKey) {
  if (!item) return;
  // Without a commodity the price is left empty, so that no bare number appears in the text; a
  // dataKey missing from the record gives an empty description.
  itemDescription.fillTemplates("name", _title(), "price", price._commodity() ? priceText(true) : std::string(),
                                "description", item->_data().getString(dataKey, ""));
  if (auto sprite = iconSprite()) itemDescription.setImage(sprite);
  itemDescription.open();
  raise("ViewItemDescription", item->_idOrEmpty());
}

// Passes the item on as it is, also when it is null, so listeners have to expect an empty tile.
void InventoryItemListing::sendCustomEvent(std::string eventId) { customEvent.invoke(item, eventId); }
