/*
 * Builds a row for each set the manager lists and keeps the rows and the displayed pet in step
 * with the inventories. Awake creates the rows and then listens to the target inventories, whose
 * changes lead to UpdateStates. Enabling the screen refreshes the rows and, if an unlock is
 * waiting, starts a delayed scroll to its set.
 */
#include "progression/collections/KombuchaScreen.h"

#include <algorithm>

#include "economy/companions/ItemSelectionButton.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "progression/collections/KombuchaSet.h"
#include "progression/rewards/KombuchaManager.h"

using namespace engine;

TW_REGISTER(KombuchaScreen) {
  r.field("listRoot", &KombuchaScreen::listRoot);
  r.field("setTemplate", &KombuchaScreen::setTemplate);
  r.field("characterDecorator", &KombuchaScreen::characterDecorator);
  r.field("orderSetsBasedOnLevel", &KombuchaScreen::orderSetsBasedOnLevel);
  r.field("scrollSnapper", &KombuchaScreen::scrollSnapper);
  r.method("ClearSets", &KombuchaScreen::ClearSets);
  r.method("UpdateStates", &KombuchaScreen::UpdateStates);
  r.method("UpdateSets", &KombuchaScreen::UpdateSets);
  r.method("Randomize", &KombuchaScreen::Randomize);
  r.method("Reset", &KombuchaScreen::Reset);
}

void KombuchaScreen::awake() {
  // Clears whatever already sits under the list root, so only rows made below appear there.
  ClearSets();
  KombuchaManager* manager = KombuchaManager::i();
  if (!manager) {
    Log::error(cat("KombuchaScreen: no KombuchaManager in the scene; ", gameObject()->name(), " shows no sets"));
    return;
  }
  std::vector<std::string> ids = manager->KombuSets();
  if (orderSetsBasedOnLevel) {
    // A set that is not found or has no reference item counts as level 1. Sets at levels 5, none
    // and 3 therefore come out as none, 3, 5.
    auto level = [manager](const std::string& id) {
      KombuchaManager::KombuSet* set = manager->GetSetForID(id);
      return set && set->referenceItem ? set->referenceItem->_availableFromLevel() : 1;
    };
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) { return level(a) < level(b); });
  }
  // Rows are added in the order of the ids, so sorting has to come first.
  for (const std::string& id : ids) CreateSet(id);
  Ref<KombuchaScreen> self(this);
  for (auto& ref : manager->targetInventories)
    if (Inventory* inv = ref.get())
      _inventoryChanges.push_back(inv->inventoryChangedNotification.addListener([self] {
        // The listener holds a Ref and checks it, so a change arriving after the screen is gone
        // does nothing.
        if (KombuchaScreen* s = self.get()) s->UpdateStates();
      }));
  // A snapper that is already assigned is kept; the search, which includes inactive children, only
  // fills an empty reference.
  if (!scrollSnapper) scrollSnapper = Ref<ScrollSnapper>(gameObject()->getComponentInChildren<ScrollSnapper>(true));
  UpdateStates();
}

void KombuchaScreen::onEnable() {
  UpdateSets();
  KombuchaManager* manager = KombuchaManager::i();
  if (!manager || !manager->LastUnlockedItem()) return;
  // The item is fetched before the unlock is cleared, since clearing comes before the scroll and
  // the id is needed to find it. Clearing also keeps the next enabling from scrolling to the same
  // item again.
  ItemPtr item = manager->GetItemForId(*manager->LastUnlockedItem());
  manager->ClearLastUnlock();
  if (item) startCoroutine(scrollToLastUnlocked(item));
}

Routine KombuchaScreen::scrollToLastUnlocked(ItemPtr item) {
  co_await WaitFrames{1};
  OnReceivedReward(item);
}

void KombuchaScreen::CreateSet(const std::string& id) {
  KombuchaSet* proto = setTemplate.get();
  GameObject* root = listRoot.get();
  if (!proto || !root) {
    Log::error(cat("KombuchaScreen: ", gameObject()->name(), " needs a set template and a list root"));
    return;
  }
  GameObject* made = instantiate(proto->gameObject(), root);
  if (!made) return;
  // The copy is switched on explicitly, so the template itself may stay inactive.
  made->setActive(true);
  if (auto* row = made->getComponent<KombuchaSet>()) {
    row->Init(this, id);
    sets.emplace_back(row);
  }
}

void KombuchaScreen::ClearSets() {
  if (GameObject* root = listRoot.get()) {
    // The children are collected first because detaching them in the loop would shift the indexes
    // of those still to be visited.
    std::vector<GameObject*> rows;
    for (size_t i = 0; i < root->childCount(); ++i) rows.push_back(root->child(i));
    for (GameObject* row : rows) {
      if (!row) continue;
      row->setActive(false);
      // Detaching takes the row out of the list root at once, without depending on when the
      // destruction is carried out.
      row->setParent(nullptr, false);
      Object::destroy(row);
    }
  }
  sets.clear();
}

void KombuchaScreen::UpdateStates() {
  UpdateSets();
  redressPet();
}

// Refreshes the rows without touching the pet. A row that no longer exists is skipped.
void KombuchaScreen::UpdateSets() {
  for (auto& ref : sets)
    if (KombuchaSet* row = ref.get()) row->UpdateState();
}

void KombuchaScreen::redressPet() {
  GameObject* pet = characterDecorator.get();
  if (!pet) return;
  for (ItemSelectionButton* part : pet->getComponentsInChildren<ItemSelectionButton>(true)) part->loadSelection();
}

// The states are refreshed even without a manager; then the outfit is simply unchanged.
void KombuchaScreen::Randomize() {
  if (KombuchaManager* manager = KombuchaManager::i()) manager->Randomize();
  UpdateStates();
}

void KombuchaScreen::Reset() {
  if (KombuchaManager* manager = KombuchaManager::i()) manager->Reset();
  UpdateStates();
}

void KombuchaScreen::OnReceivedReward(const ItemPtr& item) {
  ScrollSnapper* snapper = scrollSnapper.get();
  KombuchaManager* manager = KombuchaManager::i();
  if (!snapper || !manager || !item) return;
  // The set's name is the key for the scroll, and an item that belongs to no set leaves the
  // position as it is.
  if (KombuchaManager::KombuSet* set = manager->GetSetContainingItem(*item)) snapper->scrollTo(std::string_view(set->setName));
}
