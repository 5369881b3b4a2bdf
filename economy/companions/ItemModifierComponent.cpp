/*
 * Changes an owned item in place through one configured modification. Applying and asking both
 * refresh the item from the tile first, and a confirmed answer is stored in the modification
 * before it takes the same path as a direct apply.
 */
#include "economy/companions/ItemModifierComponent.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ItemModifierComponent) {
  r.field("modification", &ItemModifierComponent::modification);
  r.field("valueAskingView", &ItemModifierComponent::valueAskingView);
  r.field("applyToListing", &ItemModifierComponent::applyToListing);
  r.method("apply", &ItemModifierComponent::apply);
  r.method("askForValue", &ItemModifierComponent::askForValue);
}

void ItemModifierComponent::start() { takeTileItem(); }

void ItemModifierComponent::takeTileItem() {
  // An owned item is kept even if the tile shows another one later; only a missing item or a
  // prototype is replaced.
  if (item && item->_isUnique()) return;
  if (InventoryItemListing* tile = applyToListing.get()) item = tile->item;
}

void ItemModifierComponent::apply() {
  takeTileItem();
  // The tile may itself hold a prototype, so the check is needed again here: shared catalog items
  // are never modified.
  if (!item || !item->_isUnique()) return;
  modification.applyTo(item.get());
  if (InventoryItemListing* tile = applyToListing.get()) {
    tile->setItem(tile->item);
    if (Inventory* inv = tile->targetInventory.get(); inv && !inv->readOnly) inv->reportItemChange();
  }
}

void ItemModifierComponent::askForValue() {
  takeTileItem();
  // The answer can arrive after this component is gone, so the callback holds a Ref and drops the
  // answer when it is empty.
  Ref<ItemModifierComponent> self(this);
  valueAskingView.setCallback([self](MessageBox::Result result) {
    if (ItemModifierComponent* c = self.get()) c->userInputtedValue(result);
  });
  valueAskingView.open();
}

void ItemModifierComponent::userInputtedValue(MessageBox::Result result) {
  if (result != MessageBox::Result::OK || !MessageBox::hasInstance()) return;
  const std::string& typed = MessageBox::i()->getLastInputText();
  if (typed.empty()) return;
  modification.value = typed;
  apply();
}
