/*
 * Shows one collection item from its inventory entry and handles taps on it. Init stores the entry
 * and fills in what stays fixed, then UpdateState derives the changing parts from the inventory,
 * the player's level and the manager's lock. OnClick changes the worn item or opens the row's
 * message, and after a change it has the row refresh its cells.
 */
#include "progression/collections/KombuchaItem.h"

#include "audio/SoundFXManager.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Text.h"
#include "engine/math/Color.h"
#include "engine/reflect/Registry.h"
#include "progression/collections/KombuchaScreen.h"
#include "progression/collections/KombuchaSet.h"
#include "progression/currency/XP.h"

using namespace engine;

TW_REGISTER(KombuchaItem) {
  r.field("images", &KombuchaItem::images);
  r.field("checkbox", &KombuchaItem::checkbox);
  r.field("lockImage", &KombuchaItem::lockImage);
  r.field("levelInfo", &KombuchaItem::levelInfo);
  r.field("levelInfoText", &KombuchaItem::levelInfoText);
  r.field("selectSound", &KombuchaItem::selectSound);
  r.field("removeSound", &KombuchaItem::removeSound);
  r.field("newFlag", &KombuchaItem::newFlag);
  r.field("dailySpinIndicator", &KombuchaItem::dailySpinIndicator);
  r.method("UpdateState", &KombuchaItem::UpdateState);
  r.method("OnClick", &KombuchaItem::OnClick);
}

namespace {

// Without an XP in the scene every player is at the first level.
int playerLevel() { return XP::hasInstance() ? XP::i()->currentLevel : 1; }

void show(GameObject* g, bool on) {
  if (g) g->setActive(on);
}

void playSound(const std::string& id) {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}

}  // namespace

// The row and entry are stored before the item check, so a cell without an item keeps its parent,
// and UpdateState and OnClick return early on it.
void KombuchaItem::Init(KombuchaSet* row, const KombuchaManager::KombuItem& entry) {
  parent = Ref<KombuchaSet>(row);
  sourceItem = entry;
  if (!entry.item) return;
  const JSONParamizerStatic& data = entry.item->_data();
  UIImages* pictures = images.get();
  if (pictures) {
    if (std::optional<std::string> icon = data.getString("icon")) pictures->loadFromRecources(*icon);
    Image* first = pictures->images.empty() ? nullptr : pictures->images.front().get();
    // The shadow is looked up here once, and UpdateState then switches it with ownership.
    if (first) shadow = Ref<Shadow>(first->gameObject()->getComponent<Shadow>());
  }
  if (Text* t = levelInfoText.get()) t->setText(std::to_string(entry.item->_availableFromLevel()));
  UpdateState();
}

bool KombuchaItem::IsOwned() const { return sourceItem.InventoryItem() != nullptr; }

// Compares ids rather than pointers, so a separate object with the same id counts as worn.
bool KombuchaItem::IsActive() const {
  Inventory* inv = sourceItem.inventory.get();
  if (!inv || !sourceItem.item) return false;
  ItemPtr active = inv->_activeItem();
  return active && active->_id() == sourceItem.item->_id();
}

void KombuchaItem::UpdateState() {
  if (!sourceItem.item) return;
  const bool owned = IsOwned();
  // A player at level 4 is below an item available from level 5; at level 5 the item is no longer
  // held back.
  const bool aboveLevel = playerLevel() < sourceItem.item->_availableFromLevel();
  KombuchaManager* manager = KombuchaManager::i();
  const bool locked = manager && manager->IsKombuLocked(*sourceItem.item);
  if (Image* c = checkbox.get()) show(c->gameObject(), IsActive());
  if (UIImages* pictures = images.get()) pictures->setColors(owned ? Color::white() : Color(1, 1, 1, 0.4f));
  // Either reason shows the lock, but the level note below needs the level reason. Ownership hides
  // both, even if the player's level is too low.
  if (Image* lock = lockImage.get()) show(lock->gameObject(), !owned && (locked || aboveLevel));
  show(levelInfo.get(), !owned && aboveLevel);
  if (Shadow* s = shadow.get()) s->setEnabled(owned);
  show(dailySpinIndicator.get(), !owned && sourceItem.item->_data().hasKey("InDailySpin"));
  if (RectTransform* flag = newFlag.get()) show(flag->gameObject(), sourceItem.IsNew());
}

void KombuchaItem::OnClick() {
  Inventory* inv = sourceItem.inventory.get();
  if (!inv || !sourceItem.item) return;
  KombuchaManager* manager = KombuchaManager::i();
  if (IsOwned()) {
    if (IsActive()) {
      // Taking an item off puts the inventory's default in its place; the active item becomes null
      // only when there is no default.
      if (ItemPtr fallback = inv->getDefaultItem()) inv->setActiveItemWithId(fallback->_idOrEmpty(), false);
      else inv->setActiveItem(nullptr);
      playSound(removeSound);
      if (manager) manager->itemRemoved.invoke();
    } else {
      inv->setActiveItemWithId(sourceItem.item->_idOrEmpty(), false);
      // Wearing the item ends its "new" state, before the refresh below reads it for the flag.
      sourceItem.IsNew(false);
      playSound(selectSound);
      if (manager) manager->itemSelected.invoke();
    }
    // The row is refreshed and not this cell alone, because the item worn before must lose its
    // tick.
    if (KombuchaSet* row = parent.get()) row->UpdateAllStates();
    return;
  }
  // An item that is only above the player's level gets no message; the tap does nothing.
  if (!manager || !manager->IsKombuLocked(*sourceItem.item)) return;
  KombuchaSet* row = parent.get();
  if (!row) return;
  KombuchaManager::KombuSet* set = row->_set();
  MessageBoxView& info = row->itemLockedInfo;
  info.fillTemplates("name", sourceItem.item->_data().getString("title", sourceItem.item->_idOrEmpty()), "set",
                     set && set->setTitle ? *set->setTitle : row->id);
  // The message box belongs to the row and is shared by its cells, so a missing sprite must clear
  // the picture left by an earlier tap.
  if (auto sprite = ItemListing::itemSprite(sourceItem.item->_data().getString("icon", ""), sourceItem.item->_idOrEmpty()))
    info.setImage(sprite);
  else
    info.clearImage();
  info.open();
}
