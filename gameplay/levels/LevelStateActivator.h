#pragma once
// Shows its target by the state of one level: an entry's level (when levelSelectionItem is set
// and has one), else the active level or its next. The target shows when the level's state is
// in the mask activeWhenStateIs, or, with activeAlwaysWhenLastLevel, when the level has no next.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gameplay/levels/LevelState.h"

class Level;
class LevelSelectionItem;

class LevelStateActivator : public engine::Behaviour {
  TW_CLASS(LevelStateActivator, engine::Behaviour)
public:
  enum class TargetLevel { Current = 0, Next = 1 };

  engine::Ref<LevelSelectionItem> levelSelectionItem;  // an entry whose level is watched (optional)
  TargetLevel targetLevel = TargetLevel::Current;
  engine::Ref<engine::GameObject> target;                 // shown or hidden
  LevelState activeWhenStateIs = LevelState::PASSED;      // read as a bit mask of states
  bool activeAlwaysWhenLastLevel = false;

  void onEnable() override;
  void UpdateState();
  // The level watched now, or none.
  Level* watchedLevel() const;
};
