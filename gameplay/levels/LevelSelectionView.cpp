/*
 * Fills itemGrid with entries for the levels and keeps them current. A level list update or an
 * enable leads to RebuildLevelList, which either postpones the work, redraws the existing entries
 * or builds them anew. A full build removes the old entries, generates slots if asked, makes an
 * entry from each level's item, places it and hands it the level through Init. The scroll snapper
 * is refreshed last. Slots are matched to levels by child index, so the order of the grid's
 * children matters.
 */
#include "gameplay/levels/LevelSelectionView.h"

#include <cmath>
#include <vector>

#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/BuiltAhead.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/ObjectPooler.h"
#include "framework/data/JSONInstantiate.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/levels/LevelSelectionItem.h"
#include "ui/ScrollSnapTarget.h"
#include "ui/parallax/PlacementReference.h"

using namespace engine;

LevelSelectionView::LevelSelectionView() {
  BuiltAhead::whenLoaded([this] { _random.seed(Random::global().nextUInt64()); });
}

TW_REGISTER(LevelSelectionView) {
  r.field("itemGrid", &LevelSelectionView::itemGrid);
  r.field("clearOnDisable", &LevelSelectionView::clearOnDisable);
  r.field("onlyOneRebuild", &LevelSelectionView::onlyOneRebuild);
  r.field("useScrollSnapObjects", &LevelSelectionView::useScrollSnapObjects);
  r.field("scrollSnapper", &LevelSelectionView::scrollSnapper);
  r.field("placementType", &LevelSelectionView::placementType);
  r.field("instantiateFromPool", &LevelSelectionView::instantiateFromPool);
  r.field("reparentPointerRoot", &LevelSelectionView::reparentPointerRoot);
  r.field("autoGeneratePlacementDistance", &LevelSelectionView::autoGeneratePlacementDistance);
  r.field("autoGeneratePlacementRandom", &LevelSelectionView::autoGeneratePlacementRandom);
  r.field("getMissingLevelEvent", &LevelSelectionView::getMissingLevelEvent);
  r.field("group", &LevelSelectionView::group);
  r.field("rebuildOnNextEnable", &LevelSelectionView::rebuildOnNextEnable);
  r.field("firstRebuild", &LevelSelectionView::firstRebuild);
  r.method("RebuildLevelList", &LevelSelectionView::RebuildLevelList);
  r.method("RemoveAllLevelItems", &LevelSelectionView::RemoveAllLevelItems);
}

namespace {

void resetLocal(GameObject* entry) {
  entry->transform()->setLocalPosition(Vector3());
  entry->transform()->setLocalRotation(Quaternion::identity());
  entry->transform()->setLocalScale(Vector3(1, 1, 1));
}

// A destroyed object remains a child until the end of the frame; leaving it out keeps it from
// being removed a second time.
bool isEntry(const GameObject* o) { return o && !o->isDestroyPending() && o->getComponent<LevelSelectionItem>(); }

}  // namespace

void LevelSelectionView::awake() {
  if (useScrollSnapObjects && !scrollSnapper) scrollSnapper = Ref<ScrollSnapper>(gameObject()->getComponentInChildren<ScrollSnapper>(true));
  listenToLevels();
}

// Called from both awake and onEnable, so it returns early when already listening to the current
// manager; otherwise each showing would subscribe again. A different manager replaces the stored
// subscription. The callback holds a Ref and checks it instead of capturing this.
void LevelSelectionView::listenToLevels() {
  LevelManager* levels = LevelManager::i();
  if (!levels || _listeningTo.get() == levels) return;
  Ref<LevelSelectionView> self(this);
  _listUpdates = levels->LevelListUpdateNotification().addListener([self] {
    if (LevelSelectionView* view = self.get()) view->RebuildLevelList();
  });
  _listeningTo = Ref<LevelManager>(levels);
}

void LevelSelectionView::onDestroy() { _listUpdates.reset(); }

void LevelSelectionView::onEnable() {
  // A view made before the level manager hears it from its first showing on.
  listenToLevels();
  if (!onlyOneRebuild || rebuildOnNextEnable) {
    // Cleared before the call, because RebuildLevelList sets it again when the object is not
    // active in the hierarchy.
    rebuildOnNextEnable = false;
    RebuildLevelList();
  }
}

void LevelSelectionView::onDisable() {
  if (clearOnDisable) RemoveAllLevelItems();
}

// While inactive, several updates collapse into one flag and a single rebuild at the next enable.
// With onlyOneRebuild, calls after the first full build only redraw: entries are neither added nor
// removed for a changed list.
void LevelSelectionView::RebuildLevelList() {
  if (!gameObject()->activeInHierarchy()) {
    rebuildOnNextEnable = true;
    return;
  }
  if (!onlyOneRebuild || firstRebuild) rebuildNow();
  else refreshItems();
}

void LevelSelectionView::rebuildNow() {
  // Removal comes before loading so old entries do not remain beside the new ones, and the snapper
  // comes last because its targets must include the entries just made.
  RemoveAllLevelItems();
  LoadLevelList();
  if (useScrollSnapObjects)
    if (ScrollSnapper* snapper = scrollSnapper.get()) snapper->refreshTargets(false);
  firstRebuild = false;
}

void LevelSelectionView::refreshItems() {
  // The entries live below the grid, which need not be below the view.
  GameObject* root = itemGrid ? itemGrid.get() : gameObject();
  for (InventoryItemListing* tile : root->getComponentsInChildren<InventoryItemListing>(false)) tile->updateInfo();
  for (LevelSelectionItem* entry : root->getComponentsInChildren<LevelSelectionItem>(false)) entry->updateInfo();
}

// Entries are made with the same instantiateFromPool flag, so changing it while entries exist
// would send them down the wrong path here.
void LevelSelectionView::removeEntry(GameObject* entry) {
  if (instantiateFromPool) {
    ObjectPooler::returnObject(entry);
  } else {
    // Out of the list at once; the object itself goes at the end of the frame.
    entry->setActive(false);
    Object::destroy(entry);
  }
}

// Looks two levels deep, and does not search inside an entry it has found. Slots and placement
// boxes themselves stay for the next build.
void LevelSelectionView::RemoveAllLevelItems() {
  GameObject* grid = itemGrid.get();
  if (!grid) return;
  // Entries sit on the grid itself or inside a slot or placement box; nothing else is one.
  std::vector<Ref<GameObject>> entries;
  for (size_t i = 0; i < grid->childCount(); ++i) {
    GameObject* c = grid->child(i);
    if (isEntry(c)) {
      entries.emplace_back(c);
      continue;
    }
    if (!c) continue;
    for (size_t k = 0; k < c->childCount(); ++k)
      if (GameObject* inner = c->child(k); isEntry(inner)) entries.emplace_back(inner);
  }
  // Removed in a second pass, since taking children away while walking the grid by index could
  // skip some. The Ref is checked again in case an earlier removal took this entry along.
  for (Ref<GameObject>& e : entries)
    if (GameObject* entry = e.get()) removeEntry(entry);
}

void LevelSelectionView::LoadLevelList() {
  LevelManager* levels = LevelManager::i();
  GameObject* grid = itemGrid.get();
  if (!levels || !grid) return;
  // Must run before any entry is made: CreateOneLevelItem turns down an index that has no slot
  // yet.
  if (placementType == PlacementType::AutoGenerated) autoGeneratePlacements();
  // Copied: making an entry may change the inventory, never the level list, but stay safe.
  std::vector<Level*> all = levels->GetAllLevels();
  int index = 0;
  // The index advances even when no entry could be made, so later levels keep their own slots.
  for (Level* level : all) CreateOneLevelItem(index++, level);
  // Slots beyond the level count are hidden: with 5 levels and 8 slots, slots 0 to 4 are active
  // and 5 to 7 are not. With 3 slots, levels 3 and 4 get no entry.
  if (usesSlots())
    for (size_t i = 0; i < grid->childCount(); ++i)
      if (GameObject* slot = grid->child(i)) slot->setActive(int(i) < index);
}

// The checks come before instantiation, so a level without a slot, item or prefab leaves no object
// behind. Null can also mean that the prefab has no LevelSelectionItem on its root; that object is
// still placed in the grid.
LevelSelectionItem* LevelSelectionView::CreateOneLevelItem(int index, Level* level) {
  GameObject* grid = itemGrid.get();
  if (!level || !grid) return nullptr;
  if (usesSlots() && index >= int(grid->childCount())) return nullptr;
  const ItemPtr& item = level->item();
  if (!item || !level->InventoryPrefab()) return nullptr;
  GameObject* entry = JSONInstantiate::instantiateSingle(item->_data()._json(), "inventoryPrefab", instantiateFromPool);
  if (!entry) return nullptr;
  InitLevelItemTemplate(index, entry, level);
  return entry->getComponent<LevelSelectionItem>();
}

void LevelSelectionView::InitLevelItemTemplate(int index, GameObject* entry, Level* level) {
  GameObject* grid = itemGrid.get();
  const std::string id = level->Id();
  // The name is also what pairs an entry with its placement box below.
  entry->setName(id);
  if (usesSlots()) {
    if (GameObject* slot = grid->child(size_t(index))) {
      // Whatever the slot held before (an entry of an earlier build, a stand-in) goes.
      std::vector<Ref<GameObject>> old;
      // Collected first, because removing children changes the list being walked. Only entries go
      // through removeEntry and possibly to the pool; other content is destroyed.
      for (size_t k = 0; k < slot->childCount(); ++k) old.emplace_back(slot->child(k));
      for (Ref<GameObject>& o : old)
        if (GameObject* g = o.get(); g && !g->isDestroyPending()) {
          if (isEntry(g)) {
            removeEntry(g);
          } else {
            g->setActive(false);
            Object::destroy(g);
          }
        }
      slot->setActive(true);
      entry->setParent(slot, false);
      // A pooled or freshly made entry can carry its own local transform; resetting it puts the
      // entry at the slot's origin with scale 1.
      resetLocal(entry);
    }
  } else {
    entry->setParent(grid, false);
    resetLocal(entry);
    if (placementType == PlacementType::PlacementReferences)
      for (size_t i = 0; i < grid->childCount(); ++i) {
        GameObject* c = grid->child(i);
        // The entry is by now a child of the grid with the same name as its box, so it and other
        // entries must be passed over. Without a matching box the entry stays at the grid's
        // origin.
        if (!c || c == entry || c->name() != id || isEntry(c)) continue;
        if (auto* box = c->getComponent<PlacementReference>()) {
          box->setPlacementFor(entry, 1);
          break;
        }
      }
  }
  // Comes last, so the entry draws itself with its final parent and placement.
  if (auto* item = entry->getComponent<LevelSelectionItem>()) item->Init(this, level);
}

// Lays slots along a wave: child 0 is the prototype and first slot, child 1 only marks the x
// amplitude and y step. It runs once, because on a second pass child 1 would be a generated slot
// and would be destroyed as the mark. With too few children the flag stays unset and the next
// build tries again.
void LevelSelectionView::autoGeneratePlacements() {
  GameObject* grid = itemGrid.get();
  if (!grid || _slotsGenerated) return;
  if (grid->childCount() < 2) {
    Log::info("Note: For auto generating placements, you need at least 2 childs with prototype and second in y step and max x position");
    return;
  }
  LevelManager* levels = LevelManager::i();
  const std::vector<Level*>& group = levels ? levels->GetLevelsForActiveGroup() : std::vector<Level*>();
  // The prototype stays as slot 0, so n copies give n + 1 slots: a last Index of 9 makes 10.
  const int n = group.empty() ? 0 : group.back()->Index;
  GameObject* prototype = grid->child(0);
  GameObject* mark = grid->child(1);
  const Vector3 p0 = prototype->transform()->localPosition();
  const float dx = mark->transform()->localPosition().x - p0.x;
  const float dy = mark->transform()->localPosition().y - p0.y;
  // Detached first: until the end of the frame a destroyed child would still count as a slot.
  mark->setParent(nullptr, false);
  mark->setActive(false);
  Object::destroy(mark);
  const float pi = 3.14159265358979f;
  const float d = autoGeneratePlacementDistance;
  const float s = autoGeneratePlacementRandom;
  float y = p0.y;
  for (int k = 1; k <= n; ++k) {
    GameObject* copy = engine::instantiate(prototype, grid);
    if (!copy) break;
    // The cosine shifted by pi / 2 has the size of sin(k * pi * d), so y advances most where x
    // swings widest. With d = 0.5 and no randomness, k = 1 gives x + dx and one dy, k = 2 returns
    // to x with no further dy, and k = 3 gives x - dx and a second dy.
    y += dy * std::fabs(std::cos(float(k) * pi * d + pi / 2));
    const float r1 = _random.value();
    const float r2 = _random.value();
    // The random offsets are scaled by dx and dy and vanish at 0.5. The y offset is not added to
    // the running y, so it does not build up from slot to slot.
    copy->transform()->setLocalPosition(
        Vector3(p0.x + dx * std::sin(float(k) * pi * d) + dx * (r1 - 0.5f) * s, y + dy * (r2 - 0.5f) * s, p0.z));
    copy->transform()->setLocalRotation(prototype->transform()->localRotation());
    copy->transform()->setLocalScale(prototype->transform()->localScale());
  }
  _slotsGenerated = true;
}
