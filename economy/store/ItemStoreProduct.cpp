/*
 * Runs a tile that sells one catalog item, and its powerup variant. The item is looked up at
 * start, and updateInfo then derives the visible controls from the player's level, the owned
 * copies and the two virtual permission methods. A purchase goes through the Cashier and is
 * announced by an event, on which the store rebuilds its tiles. The powerup tile overrides the
 * permissions and redraws itself each second while enabled.
 */
#include "economy/store/ItemStoreProduct.h"

#include "contracts/Installed.h"
#include "contracts/Progression.h"
#include "economy/cashier/Cashier.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/store/PowerupItemStoreProduct.h"
#include "economy/values/CommodityValueReplacers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/VersionMask.h"
#include "framework/data/JSONTransferrable.h"
#include "framework/time/Timer.h"

using namespace engine;

TW_REGISTER(ItemStoreProduct) {
  r.field("id", &ItemStoreProduct::id).transfer();
  r.field("price", &ItemStoreProduct::price).transfer();
  r.field("targetInventory", &ItemStoreProduct::targetInventory).transfer();
  r.field("sourceCatalog", &ItemStoreProduct::sourceCatalog).transfer();
  r.field("buyButton", &ItemStoreProduct::buyButton);
  r.field("selectButton", &ItemStoreProduct::selectButton);
  r.field("ownerInfo", &ItemStoreProduct::ownerInfo);
  r.field("valueDisplay", &ItemStoreProduct::valueDisplay);
  r.field("levelInfo", &ItemStoreProduct::levelInfo);
  r.field("levelInfoText", &ItemStoreProduct::levelInfoText);
  r.field("amountText", &ItemStoreProduct::amountText);
  r.field("canSelectAndBuySimultaneously", &ItemStoreProduct::canSelectAndBuySimultaneously);
  r.field("levelInventory", &ItemStoreProduct::levelInventory).transfer();
  r.field("upsellEvent", &ItemStoreProduct::upsellEvent);
  r.method("purchase", &ItemStoreProduct::purchase);
  r.method("select", &ItemStoreProduct::select);
  r.method("updateInfo", &ItemStoreProduct::updateInfo);
}
TW_TRANSFERRABLE(ItemStoreProduct);

TW_REGISTER(PowerupItemStoreProduct) { r.field("timerDisplay", &PowerupItemStoreProduct::timerDisplay); }
TW_TRANSFERRABLE(PowerupItemStoreProduct);

void ItemStoreProduct::start() {
  findItem();
  updateInfo();
}

void ItemStoreProduct::findItem() {
  Catalog* catalog = sourceCatalog.get();
  // The item stays null when the catalog is unset or lacks the id. Such a tile is never
  // level-locked, has no maximum, and its purchase returns at once.
  item = catalog ? catalog->getItemWithId(id) : nullptr;
  if (!item) Log::error(cat("FIX: Item in storefront not found from catalog: ", id));
}

void ItemStoreProduct::replaceValues(const CommodityValueReplacers& replacers) { replacers.convertInsideObject(&price); }

void ItemStoreProduct::show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->setActive(on);
}

int ItemStoreProduct::playerLevel() const {
  if (Inventory* levels = levelInventory.get()) return int(levels->Length());
  contracts::Progression* progression = contracts::get<contracts::Progression>();
  return progression ? progression->xpLevel() : 0;
}

bool ItemStoreProduct::isLockedByLevel() const {
  if (!item) return false;
  // A level of 0 means no lock. With 5, a player at level 4 is locked out and one at level 5 is
  // not.
  int from = item->_availableFromLevel();
  return from != 0 && playerLevel() < from;
}

int ItemStoreProduct::ownedAmount() const {
  Inventory* inv = targetInventory.get();
  return inv ? inv->getAmountOfItemsWithId(id) : 0;
}

void ItemStoreProduct::updateInfo() {
  CurrencyValueDisplay* display = valueDisplay.get();
  if (display) display->setTo(&price);
  // The level lock comes before ownership: the price stays visible as a preview while the buying,
  // owning and selecting controls are hidden.
  if (isLockedByLevel()) {
    show(buyButton, false);
    show(levelInfo, true);
    if (display) display->gameObject()->setActive(true);
    show(ownerInfo, false);
    // An item not reached yet is neither owned nor selectable.
    show(selectButton, false);
    if (Text* t = levelInfoText.get()) t->setText("LEVEL " + std::to_string(item->_availableFromLevel()));
    return;
  }
  bool buying = isBuyingAllowed();
  show(buyButton, buying);
  if (display) display->gameObject()->setActive(buying);
  show(levelInfo, false);
  show(ownerInfo, !buying);
  show(selectButton, isSelectingAllowed());
  if (Text* t = amountText.get()) t->setText(std::to_string(ownedAmount()));
}

bool ItemStoreProduct::isBuyingAllowed() {
  int owned = ownedAmount();
  int max = item ? item->_maxAmount() : -1;
  // A maximum of -1 means unlimited. With a maximum of 3 and canSelectAndBuySimultaneously set, 2
  // owned copies still allow buying and 3 do not. Without that flag the first owned copy ends
  // buying whatever the maximum is.
  return (owned <= 0 || canSelectAndBuySimultaneously) && (max == -1 || owned < max);
}

bool ItemStoreProduct::isSelectingAllowed() { return canSelectAndBuySimultaneously || !isBuyingAllowed(); }

void ItemStoreProduct::purchase() {
  if (!item) return;
  // Tested before the Cashier is asked, so an item inactive in this version leads to the upsell
  // and no payment is tried.
  if (!VersionMask::isItemActive(*item)) {
    upsellEvent.invoke();
    return;
  }
  Cashier* cashier = Cashier::i();
  if (!cashier) {
    Log::error(cat("ItemStoreProduct: no Cashier in the scene; ", id, " cannot be bought"));
    return;
  }
  if (!cashier->tryToPurchase(item, price, targetInventory.get())) return;
  // Redraw before the event, while the tile still belongs to the store.
  updateInfo();
  // The store rebuilds on this: nothing of this tile is used after it.
  ItemPtr bought = item;
  // The store's listener removes this tile during the call, so the event gets the local copy and
  // not the member.
  itemPurchasedEvent.invoke(bought);
}

void ItemStoreProduct::select() { itemSelectedEvent.invoke(item); }

bool PowerupItemStoreProduct::isPowerupRunning() const {
  contracts::Progression* progression = contracts::get<contracts::Progression>();
  // Without a progression service no powerup counts as running.
  return progression && progression->runningPowerup(id) != nullptr;
}

void PowerupItemStoreProduct::onEnable() {
  ItemStoreProduct::onEnable();
  // The base class registers "updateInfo" as a pointer to a virtual method, so calling it by name
  // on this tile reaches the override below.
  invokeRepeating("updateInfo", 1, 1);
}

void PowerupItemStoreProduct::onDisable() {
  cancelInvoke("updateInfo");
  ItemStoreProduct::onDisable();
}

void PowerupItemStoreProduct::updateInfo() {
  ItemStoreProduct::updateInfo();
  TimerDisplay* display = timerDisplay.get();
  if (!display) return;
  contracts::Progression* progression = contracts::get<contracts::Progression>();
  // The timer is fetched once and held, so the display's visibility and its countdown come from
  // the same answer.
  std::shared_ptr<Timer> running = progression ? progression->runningPowerup(id) : nullptr;
  display->gameObject()->setActive(running != nullptr);
  if (running) display->setTo(running);
}

bool PowerupItemStoreProduct::isBuyingAllowed() { return ItemStoreProduct::isBuyingAllowed() && !isPowerupRunning(); }

bool PowerupItemStoreProduct::isSelectingAllowed() {
  // The base method calls the virtual isBuyingAllowed, which is false while the powerup runs, and
  // would therefore allow selecting. The extra test keeps it off.
  return ItemStoreProduct::isSelectingAllowed() && !isPowerupRunning();
}
