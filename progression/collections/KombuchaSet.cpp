/*
 * Fills one row of the screen with copies of two cell templates, using the set that the manager
 * singleton returns for the row's id. Init stores the screen and the id first, because the lookup
 * and the log lines read them, then empties the row, sets the title and adds a cell per entry
 * through AddItem. The set itself is not kept but looked up again by id. Refreshes go two ways:
 * UpdateState goes down to the row's cells, UpdateAllStates up to the screen.
 */
#include "progression/collections/KombuchaSet.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "progression/collections/KombuchaItem.h"
#include "progression/collections/KombuchaScreen.h"

using namespace engine;

TW_REGISTER(KombuchaSet) {
  r.field("requiredItemTemplate", &KombuchaSet::requiredItemTemplate);
  r.field("rewardItemTemplate", &KombuchaSet::rewardItemTemplate);
  r.field("requiredItemsRoot", &KombuchaSet::requiredItemsRoot);
  r.field("rewardItemsRoot", &KombuchaSet::rewardItemsRoot);
  r.field("rewardInfoRoot", &KombuchaSet::rewardInfoRoot);
  r.field("rewardHowToGetRoot", &KombuchaSet::rewardHowToGetRoot);
  r.field("titleText", &KombuchaSet::titleText);
  r.field("itemLockedInfo", &KombuchaSet::itemLockedInfo);
  r.method("ClearItems", &KombuchaSet::ClearItems);
  r.method("UpdateState", &KombuchaSet::UpdateState);
  r.method("UpdateAllStates", &KombuchaSet::UpdateAllStates);
}

namespace {

// The children are copied into a list first, because detaching one changes the root's child list
// and an index loop over it would skip entries. Each child is hidden and detached before it is
// destroyed, so the root is empty when Init adds new cells, whenever the destruction itself takes
// effect.
void destroyChildren(GameObject* root) {
  if (!root) return;
  std::vector<GameObject*> children;
  for (size_t i = 0; i < root->childCount(); ++i) children.push_back(root->child(i));
  for (GameObject* c : children) {
    if (!c) continue;
    c->setActive(false);
    c->setParent(nullptr, false);
    Object::destroy(c);
  }
}

void show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->setActive(on);
}

}  // namespace

KombuchaManager::KombuSet* KombuchaSet::_set() const {
  KombuchaManager* manager = KombuchaManager::i();
  return manager ? manager->GetSetForID(id) : nullptr;
}

// Can be called again on a filled row, since ClearItems runs before any cell is added. An unknown
// id leaves an empty title and no cells, and is logged.
void KombuchaSet::Init(KombuchaScreen* screen, const std::string& setId) {
  parent = Ref<KombuchaScreen>(screen);
  id = setId;
  gameObject()->setName(setId);
  ClearItems();
  KombuchaManager::KombuSet* set = _set();
  if (Text* t = titleText.get()) t->setText(set && set->setTitle ? *set->setTitle : std::string());
  if (!set) {
    Log::error(cat("KombuchaSet: the manager has no set ", setId));
    return;
  }
  for (const KombuchaManager::KombuItem& entry : set->requiredItems)
    if (KombuchaItem* cell = AddItem(entry, requiredItemTemplate.get(), requiredItemsRoot.get())) requiredItems.emplace_back(cell);
  for (const KombuchaManager::KombuItem& entry : set->rewardItems)
    if (KombuchaItem* cell = AddItem(entry, rewardItemTemplate.get(), rewardItemsRoot.get())) rewardItems.emplace_back(cell);
  // Both are decided as the row is built; the cells follow the inventories from then on.
  show(rewardInfoRoot, !set->rewardItems.empty());
  show(rewardHowToGetRoot, !set->hasAllReqquiredItems());
}

// The copy is activated explicitly, so the template itself may be kept inactive. Init collects the
// returned cells in its lists and skips a null.
KombuchaItem* KombuchaSet::AddItem(const KombuchaManager::KombuItem& entry, KombuchaItem* itemTemplate, GameObject* under) {
  if (!itemTemplate || !under) {
    Log::error(cat("KombuchaSet: row ", id, " lacks a cell template or its root"));
    return nullptr;
  }
  GameObject* made = instantiate(itemTemplate->gameObject(), under);
  if (!made) return nullptr;
  made->setActive(true);
  if (!entry.item) return nullptr;
  made->setName(entry.item->_idOrEmpty());
  KombuchaItem* cell = made->getComponent<KombuchaItem>();
  if (cell) cell->Init(this, entry);
  return cell;
}

void KombuchaSet::ClearItems() {
  destroyChildren(requiredItemsRoot.get());
  destroyChildren(rewardItemsRoot.get());
  show(rewardInfoRoot, false);
  requiredItems.clear();
  rewardItems.clear();
}

// References to cells that no longer exist give null and are passed over.
void KombuchaSet::UpdateState() {
  for (auto& ref : requiredItems)
    if (KombuchaItem* cell = ref.get()) cell->UpdateState();
  for (auto& ref : rewardItems)
    if (KombuchaItem* cell = ref.get()) cell->UpdateState();
}

void KombuchaSet::UpdateAllStates() {
  if (KombuchaScreen* screen = parent.get()) screen->UpdateStates();
}
