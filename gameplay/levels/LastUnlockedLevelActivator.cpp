/*
 * Switches a target object on or off by comparing the active level, or the one after it, with the
 * last unlocked level of a chosen group. It does so on each enable and whenever UpdateState is
 * called.
 */
#include "gameplay/levels/LastUnlockedLevelActivator.h"

#include "engine/reflect/Registry.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"

TW_REGISTER(LastUnlockedLevelActivator) {
  r.field("target", &LastUnlockedLevelActivator::target);
  r.field("targetLevel", &LastUnlockedLevelActivator::targetLevel);
  r.field("not", &LastUnlockedLevelActivator::not_);
  r.field("groupType", &LastUnlockedLevelActivator::groupType);
  r.field("groupId", &LastUnlockedLevelActivator::groupId);
  r.method("UpdateState", &LastUnlockedLevelActivator::UpdateState);
}

void LastUnlockedLevelActivator::onEnable() { UpdateState(); }

void LastUnlockedLevelActivator::UpdateState() {
  engine::GameObject* t = target.get();
  LevelManager* levels = LevelManager::i();
  if (!t || !levels) return;
  std::string group = LevelManager::DefaultGroup;
  if (groupType == GroupType::ActiveGroup) group = levels->ActiveGroup();
  if (groupType == GroupType::GroupById) group = groupId;
  // The group only selects what to compare with; the level under test always comes from the active
  // level.
  Level* level = levels->ActiveLevel();
  if (level && targetLevel == TargetLevel::Next) level = level->Next;
  if (!level) return;
  bool isLast = levels->LastUnlockedLevel(group) == level;
  // The inequality works as an exclusive or: a match with not_ false activates the target, and a
  // match with not_ true deactivates it.
  t->setActive(isLast != not_);
}
