/*
 * Both components look up the InventoryItemListing they sit under and hand its item to a method
 * that takes an item directly, so code that already holds an item can skip the tile. One path
 * fills and opens a message box and then reports the view, the other builds a sound id and plays
 * it. Neither keeps the item, so every call works on what the tile holds at that moment.
 */
#include "economy/companions/ItemDescriptionViewer.h"

#include "audio/SoundFXManager.h"
#include "economy/tiles/InventoryItemListing.h"
#include "economy/tiles/ItemListing.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(ItemDescriptionViewer) {
  r.field("descriptionView", &ItemDescriptionViewer::descriptionView);
  r.method("showDescriptionForTile", &ItemDescriptionViewer::showDescriptionForTile);
}
TW_REGISTER(ItemPropertySoundFX) {
  r.field("propertyName", &ItemPropertySoundFX::propertyName);
  r.field("suffix", &ItemPropertySoundFX::suffix);
  r.field("prefix", &ItemPropertySoundFX::prefix);
  r.method("playSoundForTile", &ItemPropertySoundFX::playSoundForTile);
}

namespace {
ItemPtr tileItem(const Component* c) {
  const InventoryItemListing* tile = c->getComponentInParent<InventoryItemListing>();
  return tile ? tile->item : nullptr;
}
}  // namespace

void ItemDescriptionViewer::showDescriptionForItem(const ItemPtr& item) {
  if (!item) return;
  const JSONParamizerStatic& data = item->_data();
  descriptionView.fillTemplates("title", data.getString("title", ""), "description", data.getString("description", ""),
                                "help", data.getString("help", ""));
  // Clearing when no sprite is found keeps the picture of an item shown earlier from staying in
  // the reused view.
  if (auto sprite = ItemListing::itemSprite(data.getString("icon", ""), item->_idOrEmpty())) descriptionView.setImage(sprite);
  else descriptionView.clearImage();
  descriptionView.open();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ViewItemDescription", "item", item->_idOrEmpty());
}

void ItemDescriptionViewer::showDescriptionForTile() { showDescriptionForItem(tileItem(this)); }

// A null item or a missing key leaves the middle empty: with prefix "pick_" and suffix "_up", the
// value "wood" gives "pick_wood_up" and no value gives "pick__up".
std::string ItemPropertySoundFX::soundIdFor(const Item* item) const {
  std::string value = item ? item->_data().getString(propertyName, "") : std::string();
  return prefix + value + suffix;
}

void ItemPropertySoundFX::playSoundWith(const ItemPtr& item) {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(soundIdFor(item.get()));
}

void ItemPropertySoundFX::playSoundForTile() {
  // A tile without an item stays silent rather than playing the bare prefix and suffix.
  if (ItemPtr item = tileItem(this)) playSoundWith(item);
}
