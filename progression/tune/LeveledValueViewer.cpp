/*
 * Fills two texts and a slider from one leveled value of the item on the enclosing tile.
 * updateInfo keeps the tile once found but looks the value up by valueId on each call, so it
 * follows a tile whose item has changed.
 */
#include "progression/tune/LeveledValueViewer.h"

#include "economy/items/LeveledValueItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(LeveledValueViewer) {
  r.field("label", &LeveledValueViewer::label);
  r.field("levelInfo", &LeveledValueViewer::levelInfo);
  r.field("progressionSlider", &LeveledValueViewer::progressionSlider);
  r.field("valueId", &LeveledValueViewer::valueId);
  r.field("updateOnStart", &LeveledValueViewer::updateOnStart);
  r.field("updateOnEnable", &LeveledValueViewer::updateOnEnable);
  r.method("updateInfo", &LeveledValueViewer::updateInfo);
}

void LeveledValueViewer::start() {
  if (updateOnStart) updateInfo();
}

void LeveledValueViewer::onEnable() {
  if (updateOnEnable) updateInfo();
}

void LeveledValueViewer::updateInfo() {
  if (!listing) listing = Ref<InventoryItemListing>(gameObject()->getComponentInParent<InventoryItemListing>());
  InventoryItemListing* tile = listing.get();
  const Item* item = tile ? tile->item.get() : nullptr;
  auto* leveled = dynamic_cast<const LeveledValueItem*>(item);
  // Without a tile, an item or the right item type the pointer is cleared, so it does not linger
  // from an earlier item.
  leveledValue = leveled ? leveled->getLeveledValue(valueId) : nullptr;
  if (LeveledValue* v = leveledValue) {
    if (Text* t = label.get()) t->setText(v->_valueLabel().value_or(std::string()));
    if (Text* t = levelInfo.get()) t->setText(cat(v->valueIndex + 1, "/", v->_valueAmount()));
    if (Slider* s = progressionSlider.get()) s->setValueWithoutNotify(v->_progression());
    return;
  }
  // A tile that has no item yet is passed over silently, and the widgets keep what they showed.
  if (item) Log::warning(cat("LeveledValueLabelViewer: Proper ItemListing could not be found for ", valueId));
}
