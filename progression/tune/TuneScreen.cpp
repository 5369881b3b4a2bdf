/*
 * Builds one row per leveled value of an item and answers the rows' questions about the two
 * limits. openWith stores inventory and item in static members, replaces the old rows with clones
 * of the template, gives each clone its value and data record, and finishes with one
 * updateListings pass. close reports the item's id before it drops the rows and the item.
 * getFirstAvailableItem does not depend on the open item, so TuneSink can call it at any time.
 */
#include "progression/tune/TuneScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/core/TransformExtension.h"
#include "framework/data/JSONTransfer.h"
#include "progression/tune/LeveledValueListing.h"
#include "services/Analytics.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenSystem.h"

using namespace engine;

TW_REGISTER(TuneScreen) {
  r.field("itemGrid", &TuneScreen::itemGrid);
  r.field("titleText", &TuneScreen::titleText);
  r.field("titleTextTemplate", &TuneScreen::titleTextTemplate);
  r.field("tuneItemPrototype", &TuneScreen::tuneItemPrototype);
  r.field("maxConcurrentTunes", &TuneScreen::maxConcurrentTunes);
  r.field("maxDifferenceOnLevels", &TuneScreen::maxDifferenceOnLevels);
  r.field("maxConcurrentTunesReachedMessage", &TuneScreen::maxConcurrentTunesReachedMessage);
  r.field("upgradeCompleteNotification", &TuneScreen::upgradeCompleteNotification);
  r.method("updateListings", &TuneScreen::updateListings);
  r.method("close", &TuneScreen::close);
}

namespace {
// A title in the item's state wins over the one in its data; the id stands in when neither has
// one.
std::string itemTitle(const Item& item) {
  if (const JSONParamizer* state = item._state())
    if (auto t = state->getString("title")) return *t;
  return item._data().getString("title").value_or(item._idOrEmpty());
}

void analytics(std::string_view event, const std::string& itemId) {
  if (Analytics::hasInstance()) Analytics::i()->customEvent(event, "item", itemId);
}
}  // namespace

void TuneScreen::removeAllRows() {
  listings.clear();
  GameObject* grid = itemGrid.get();
  if (!grid) return;
  // Detached at once, so that the grid holds only the new rows when the opening returns.
  Transform* t = grid->transform();
  // Detaching a child shifts those after it, so counting down keeps the indices still to visit
  // valid.
  for (int i = t->childCount() - 1; i >= 0; --i) {
    GameObject* old = t->getChild(i)->gameObject();
    // The template may itself be a child of the grid and must survive, since openWith clones it
    // next.
    if (old == tuneItemPrototype.get()) continue;
    old->setActive(false);
    old->transform()->setParent(nullptr, false);
    Object::destroy(old);
  }
}

void TuneScreen::openWith(Inventory* inventory, std::shared_ptr<LeveledValueItem> item) {
  // A null item returns before anything is cleared, so rows already open stay.
  if (!item) {
    Log::warning("TuneScreen: nothing to open");
    return;
  }
  currentInventory = Ref<Inventory>(inventory);
  currentItem = item;
  const std::string title = itemTitle(*item);
  if (Text* t = titleText.get()) t->setText(StringTemplate::fill(titleTextTemplate, "name", title));
  removeAllRows();
  // Sized for null values too, so listings[i] belongs to leveledValues[i]; places that get no row
  // stay empty and are passed over by the loops below.
  listings.resize(item->leveledValues.size());
  GameObject* proto = tuneItemPrototype.get();
  GameObject* grid = itemGrid.get();
  for (size_t i = 0; i < item->leveledValues.size(); ++i) {
    LeveledValue* value = item->leveledValues[i].get();
    if (!value || !proto || !grid) continue;
    GameObject* row = TransformExtension::instantiateAtOrigo(proto, grid);
    if (!row) continue;
    row->setName(value->id);
    auto* listing = row->getComponent<LeveledValueListing>();
    if (!listing) {
      Log::error(cat("TuneScreen: the row template ", proto->name(), " has no LeveledValueListing"));
      continue;
    }
    listings[i] = Ref<LeveledValueListing>(listing);
    listing->_leveledValue(value, item);
    // Has to precede the notification, which takes listing->_title() from the row once its record
    // has been applied.
    JSONTransfer::JSONToObject(value->json, listing);
    if (!value->_isFullyUpgraded()) {
      value->upgradeCompleteNotification = std::make_shared<NotificationContent>(
          upgradeCompleteNotification.duplicateAndfillTemplates("item_name", title, "value_name", listing->_title(),
                                                                "value", cat(value->_nextValue())));
    }
    // Activated with its value already in place, so that onEnable has something to listen to.
    row->setActive(true);
  }
  analytics("TuneScreen_Open", item->_idOrEmpty());
  if (UIScreen* screen = gameObject()->getComponent<UIScreen>())
    screen->show();
  else
    gameObject()->setActive(true);
  // Waits until all rows exist: the level difference compares a value with the other rows, and a
  // row drawn inside the loop would miss later ones.
  updateListings();
}

void TuneScreen::close() {
  analytics("TuneScreen_Close", currentItem ? currentItem->_idOrEmpty() : std::string());
  removeAllRows();
  currentInventory.reset();
  currentItem.reset();
  // The screen it was opened from comes back.
  if (gameObject()->getComponent<UIScreen>() && UIScreenSystem::hasInstance())
    UIScreenSystem::i()->showPreviousScreen();
  else
    gameObject()->setActive(false);
}

// Opens the fallback item when no step is affordable, and nothing when the search returns null.
void TuneScreen::openWithFirstAvailableItem(Inventory* inventory) {
  const CurrencyValue* price = nullptr;
  if (auto item = getFirstAvailableItem(inventory, &price, nullptr, nullptr)) openWith(inventory, item);
}

std::shared_ptr<LeveledValueItem> TuneScreen::getFirstAvailableItem(Inventory* inventory, const CurrencyValue** price,
                                                                    const Item* itemFilter,
                                                                    const Commodity* currencyFilter) {
  // Cleared first, so the caller reads null after an early return or a fallback.
  if (price) *price = nullptr;
  if (!inventory) return nullptr;
  std::shared_ptr<LeveledValueItem> fallback;
  for (const ItemPtr& held : inventory->items) {
    auto item = std::dynamic_pointer_cast<LeveledValueItem>(held);
    // An item at its concurrency limit is left out entirely and cannot become the fallback either.
    if (!item || (itemFilter && itemFilter != item.get()) || hasItemMaxConcurrentTunesRunning(item.get(), false)) continue;
    // Each item that gets this far replaces the one before, so the last one is returned if no
    // price is affordable.
    fallback = item;
    for (const auto& value : item->leveledValues) {
      if (!value || value->runningTimer) continue;
      CurrencyValue* next = value->getNextUpgradePrice();
      if (!next || (currencyFilter && next->_commodity() != currencyFilter) || !next->canBeDecFromTarget(false)) continue;
      // Handed on as the pointer the value returned, not a copy; TuneSink copies its contents
      // before caching.
      if (price) *price = next;
      return item;
    }
  }
  return fallback;
}

bool TuneScreen::hasItemMaxConcurrentTunesRunning(const Item* item, bool showDialogs) {
  auto* leveled = dynamic_cast<const LeveledValueItem*>(item);
  if (!leveled || maxConcurrentTunes <= 0) return false;
  // With a limit of 2, one running step returns false and two return true.
  if (leveled->getRunningLeveledValueItemAmount() < maxConcurrentTunes) return false;
  if (showDialogs) maxConcurrentTunesReachedMessage.open();
  return true;
}

bool TuneScreen::hasCurrentItemMaxConcurrentTunesRunning(bool showDialogs) {
  return hasItemMaxConcurrentTunesRunning(currentItem.get(), showDialogs);
}

bool TuneScreen::hasMaxDifferenceToOthersOnCurrentItem(const LeveledValue* leveledValue) const {
  if (maxDifferenceOnLevels < 0 || listings.empty() || !leveledValue) return false;
  for (const auto& row : listings) {
    LeveledValueListing* listing = row.get();
    const LeveledValue* other = listing ? listing->leveledValue : nullptr;
    // With a limit of 2, a value at index 3 is held back by one at index 1 (3 - 1 >= 2), while the
    // lower one gets -2 and is free. The value also meets its own row with a difference of 0, so a
    // limit of 0 holds back every listed value.
    if (other && leveledValue->valueIndex - other->valueIndex >= maxDifferenceOnLevels) return true;
  }
  return false;
}

void TuneScreen::updateListings() {
  for (const auto& row : listings)
    if (LeveledValueListing* listing = row.get()) listing->updateInfo();
}
