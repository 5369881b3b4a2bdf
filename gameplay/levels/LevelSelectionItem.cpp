/*
 * Ties a list entry to its level by id and keeps the tile in step with it. An entry gets its level
 * through Init or, as a copy, through showAndCopyFrom; both store the id first, then choose the
 * tile's mode and end in updateInfo. The level is looked up again at each use, so steps that need
 * it are skipped when the id is empty or no longer found.
 */
#include "gameplay/levels/LevelSelectionItem.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/levels/LevelSelectionView.h"
#include "gameplay/levels/LevelStateActivator.h"
#include "gameplay/startup/InitialAction.h"

TW_REGISTER(LevelSelectionItem) {
  r.field("inventoryItem", &LevelSelectionItem::inventoryItem);
  r.field("levelIndexText", &LevelSelectionItem::levelIndexText);
  r.field("playAfterSelect", &LevelSelectionItem::playAfterSelect);
  r.method("updateInfo", &LevelSelectionItem::updateInfo);
  r.method("SelectThis", &LevelSelectionItem::SelectThis);
  r.method("showAndCopyFrom", &LevelSelectionItem::showAndCopyFrom);
}

Level* LevelSelectionItem::level() const {
  LevelManager* levels = LevelManager::i();
  return levels && !_levelId.empty() ? levels->GetLevelForId(_levelId) : nullptr;
}

void LevelSelectionItem::setTileMode() {
  InventoryItemListing* tile = inventoryItem.get();
  Level* l = level();
  if (!tile || !l) return;
  // Without a tile or a level the mode is left as it was, which both callers accept.
  tile->setMode(l->State() == LevelState::LOCKED ? InventoryItemListing::Mode::GET : InventoryItemListing::Mode::SELECT);
}

void LevelSelectionItem::Init(LevelSelectionView* view, Level* level) {
  _view = engine::Ref<LevelSelectionView>(view);
  _levelId = level ? level->Id() : std::string();
  if (InventoryItemListing* tile = inventoryItem.get()) {
    if (view) {
      tile->reparentPointerTo = view->reparentPointerRoot;
      tile->getMissingItemEvent = view->getMissingLevelEvent;
    }
    LevelManager* levels = LevelManager::i();
    Inventory* inventory = levels ? levels->levelInventory.get() : nullptr;
    // With no level manager or inventory the catalog is set to none, so a reused tile does not
    // keep an earlier one.
    tile->sourceCatalog = engine::Ref<Catalog>(inventory ? inventory->_referenceCatalog() : nullptr);
    setTileMode();
    if (level) tile->setItem(level->item());
  }
  updateInfo();
}

void LevelSelectionItem::updateInfo() {
  LevelManager* levels = LevelManager::i();
  Level* l = level();
  // The index counts from 0, so the level at index 0 is shown as 1.
  if (engine::Text* t = levelIndexText.get())
    if (l && levels) t->setText(std::to_string(levels->GetLevelIndex(l) + 1));
  // The state views of an entry are enabled before it has its level: they redraw with it.
  for (LevelStateActivator* activator : gameObject()->getComponentsInChildren<LevelStateActivator>(true))
    if (activator->levelSelectionItem.get() == this) activator->UpdateState();
}

void LevelSelectionItem::showAndCopyFrom(engine::GameObject* from) {
  LevelSelectionItem* other = from ? from->getComponent<LevelSelectionItem>() : nullptr;
  if (!other || other == this) return;
  _levelId = other->_levelId;
  _view = other->_view;
  // Needs the new _levelId, and must come before the tile copies the other face: the mode chosen
  // here is saved below and put back after the copy.
  setTileMode();
  playAfterSelect = other->playAfterSelect;
  if (InventoryItemListing* tile = inventoryItem.get()) {
    // The tile copies the other's face; the level's state decides it here.
    InventoryItemListing::Mode mode = tile->mode;
    tile->showAndCopyFrom(other->inventoryItem.get());
    tile->setMode(mode);
    tile->updateInfo();
  }
  updateInfo();
}

void LevelSelectionItem::SelectThis() {
  LevelManager* levels = LevelManager::i();
  Level* l = level();
  if (!levels || !l) return;
  // Set before LoadLevel, so that a call to the action made during loading already finds the
  // request.
  if (playAfterSelect)
    if (InitialAction* action = InitialAction::i()) action->setStartGameplayOnNextCall();
  levels->LoadLevel(l);
}
