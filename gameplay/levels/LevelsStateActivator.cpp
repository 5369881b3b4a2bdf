/*
 * Switches one object on or off by testing a list of levels against a minimum state. The test runs
 * on enable and whenever UpdateState is called; nothing here follows later changes of a level's
 * state, so a caller has to run it again.
 */
#include "gameplay/levels/LevelsStateActivator.h"

#include "engine/reflect/Registry.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"

TW_REGISTER(LevelsStateActivator) {
  r.field("target", &LevelsStateActivator::target);
  r.field("mode", &LevelsStateActivator::mode);
  r.field("not", &LevelsStateActivator::not_);
  r.field("group", &LevelsStateActivator::group);
  r.method("UpdateState", &LevelsStateActivator::UpdateState);
}

void LevelsStateActivator::onEnable() { UpdateState(); }

void LevelsStateActivator::UpdateState() {
  engine::GameObject* t = target.get();
  if (!t) return;
  LevelManager* levels = LevelManager::i();
  const LevelState floor = mode == Mode::AllPassed ? LevelState::PASSED : LevelState::OWNED;
  // An empty list would hold vacuously; a game without levels has passed nothing.
  const std::vector<Level*>* list =
      !levels ? nullptr : group.empty() ? &levels->GetAllLevels() : &levels->GetLevelsForGroup(group);
  bool holds = list && !list->empty();
  if (holds)
    for (const Level* level : *list)
      if (!atLeast(level->State(), floor)) {
        holds = false;
        break;
      }
  // Without a manager or levels, holds is false: the target is hidden, or shown when not_ is set.
  t->setActive(holds != not_);
}
