/*
 * Keeps a chosen item id and redraws from whatever the inventory holds for it. Enabling loads the
 * stored id and draws; a press picks the next item, draws it, and then stores and reports the new
 * id if those options are on. An icon object taken from the pool is tracked in poolReference and
 * goes back before another is placed and when the button is disabled.
 */
#include "economy/companions/ItemSelectionButton.h"

#include "economy/tiles/ItemListing.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/ObjectPooler.h"

using namespace engine;

TW_REGISTER(ItemSelectionButton) {
  r.field("fromInventory", &ItemSelectionButton::fromInventory);
  r.field("selectedItemId", &ItemSelectionButton::selectedItemId);
  r.field("failbackItemId", &ItemSelectionButton::failbackItemId);
  r.field("failbackItemId2", &ItemSelectionButton::failbackItemId2);
  r.field("itemName", &ItemSelectionButton::itemName);
  r.field("itemIcon", &ItemSelectionButton::itemIcon);
  r.field("itemIconObjPlacement", &ItemSelectionButton::itemIconObjPlacement);
  r.field("usePoolForTemplates", &ItemSelectionButton::usePoolForTemplates);
  r.method("changeState", &ItemSelectionButton::changeState);
  r.method("loadSelection", &ItemSelectionButton::loadSelection);
}

std::string ItemSelectionButton::getSelectedItemId(std::string_view key, std::string_view def) {
  return Prefs::getString(key, def);
}
void ItemSelectionButton::setSelectedItemId(std::string_view key, std::string_view value) { Prefs::setString(key, value); }

void ItemSelectionButton::onEnable() { loadSelection(); }

void ItemSelectionButton::loadSelection() {
  // With rememberSelection off the id already in the field stays; with it on the stored id
  // replaces it, or failbackItemId when nothing is stored under the key.
  if (rememberSelection) selectedItemId = getSelectedItemId(rememberSelectionKey, failbackItemId);
  draw();
}

void ItemSelectionButton::onDisable() { returnPooled(); }

// The reference is emptied after the return, so a redraw followed by a disable cannot hand the
// same object back twice.
void ItemSelectionButton::returnPooled() {
  if (GameObject* pooled = poolReference.get()) ObjectPooler::returnObject(pooled);
  poolReference.reset();
}

ItemPtr ItemSelectionButton::drawnItem() const {
  Inventory* inv = fromInventory.get();
  if (!inv) return nullptr;
  // The order of this list is the priority; an empty id is skipped without asking the inventory.
  for (const std::string* id : {&selectedItemId, &failbackItemId, &failbackItemId2})
    if (!id->empty())
      if (ItemPtr item = inv->getItemWithId(*id)) return item;
  return nullptr;
}

void ItemSelectionButton::draw() {
  ItemPtr item = drawnItem();
  if (!item) return;
  const JSONParamizerStatic& data = item->_data();
  if (Text* t = itemName.get()) t->setText(data.getString("title", ""));
  if (Image* icon = itemIcon.get())
    if (auto sprite = ItemListing::itemSprite(data.getString("icon", ""), item->_idOrEmpty())) icon->sprite = sprite;
  if (PlacementReference* place = itemIconObjPlacement.get()) {
    // The previous pooled object must go back before poolReference is overwritten, or it would
    // never be returned. This also happens when the new item names no "iconObject", which leaves
    // the place without one.
    returnPooled();
    std::string object = data.getString("iconObject", "");
    if (!object.empty())
      if (GameObject* made = place->instantiateAndSetPlacementFor(object, usePoolForTemplates); made && usePoolForTemplates)
        poolReference = Ref<GameObject>(made);
  }
}

void ItemSelectionButton::changeState() {
  Inventory* inv = fromInventory.get();
  // Nothing to move to in an empty inventory.
  if (!inv || inv->Length() == 0) return;
  int count = int(inv->Length());
  int index = inv->getItemIndex(selectedItemId);
  // With 3 items, index 2 gives (2 + 1) % 3 = 0 and wraps to the first. An id that is not held has
  // a negative index and also gives 0.
  int next = index < 0 ? 0 : (index + 1) % count;
  // With a single held item next equals index, so nothing is redrawn, stored or reported, though
  // the sound below still plays.
  if (next != index) changeStateToItem(inv->items[size_t(next)]);
  playToggleSound(next != 0);
}

// Only the id is kept, and draw() looks it up in fromInventory again, so an item from elsewhere
// shows as one of the fallbacks.
void ItemSelectionButton::changeStateToItem(const ItemPtr& item) {
  if (!item) return;
  selectedItemId = item->_idOrEmpty();
  draw();
  if (rememberSelection) setSelectedItemId(rememberSelectionKey, selectedItemId);
  if (includeInAnalytics) reportChange("ItemSelectionButton", &selectedItemId);
}
