/*
 * Switches a target object on or off from a level's state. It updates when enabled, and an entry
 * calls UpdateState again once it has its level, since the first enable may come before that.
 */
#include "gameplay/levels/LevelStateActivator.h"

#include "engine/reflect/Registry.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/levels/LevelSelectionItem.h"

TW_REGISTER(LevelStateActivator) {
  r.field("levelSelectionItem", &LevelStateActivator::levelSelectionItem);
  r.field("targetLevel", &LevelStateActivator::targetLevel);
  r.field("target", &LevelStateActivator::target);
  r.field("activeWhenStateIs", &LevelStateActivator::activeWhenStateIs);
  r.field("activeAlwaysWhenLastLevel", &LevelStateActivator::activeAlwaysWhenLastLevel);
  r.method("UpdateState", &LevelStateActivator::UpdateState);
}

void LevelStateActivator::onEnable() { UpdateState(); }

Level* LevelStateActivator::watchedLevel() const {
  if (LevelSelectionItem* item = levelSelectionItem.get())
    if (Level* level = item->level()) return level;
  LevelManager* levels = LevelManager::i();
  Level* level = levels ? levels->ActiveLevel() : nullptr;
  // When the active level is the last, this gives no level and the target is hidden, even with
  // activeAlwaysWhenLastLevel.
  if (level && targetLevel == TargetLevel::Next) level = level->Next;
  return level;
}

void LevelStateActivator::UpdateState() {
  engine::GameObject* t = target.get();
  if (!t) return;
  const Level* level = watchedLevel();
  // A mask of 12 covers OWNED (4) and PASSED (8): state 4 gives 4 & 12 = 4 and shows the target,
  // state 2 gives 0 and hides it.
  bool on = level && ((int(level->State()) & int(activeWhenStateIs)) != 0 || (activeAlwaysWhenLastLevel && !level->Next));
  t->setActive(on);
}
