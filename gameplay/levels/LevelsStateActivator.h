#pragma once
// Shows its target when it is enabled and every level (of every group, or of the one group
// named) is owned, or passed; with `not`, when that does not hold. A game without levels counts
// as neither. A group is named where other groups hold levels with no end to pass (the arcade).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class LevelsStateActivator : public engine::Behaviour {
  TW_CLASS(LevelsStateActivator, engine::Behaviour)
public:
  enum class Mode { AllOwned = 0, AllPassed = 1 };

  engine::Ref<engine::GameObject> target;  // shown or hidden
  Mode mode = Mode::AllOwned;              // which state every level must have
  bool not_ = false;                       // invert (field "not")
  std::string group;                       // only this group's levels; empty: every group

  void onEnable() override;
  // Sets the target by the levels' states now.
  void UpdateState();
};
