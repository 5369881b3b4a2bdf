#pragma once
// Shows its target when the active level (or its next) is the last unlocked level of a group
// (with `not`, when it is not). Without that level the target is left as it is.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class LastUnlockedLevelActivator : public engine::Behaviour {
  TW_CLASS(LastUnlockedLevelActivator, engine::Behaviour)
public:
  enum class TargetLevel { Current = 0, Next = 1 };
  enum class GroupType { DefaultGroup = 0, ActiveGroup = 1, GroupById = 2 };

  engine::Ref<engine::GameObject> target;
  TargetLevel targetLevel = TargetLevel::Current;
  bool not_ = false;  // invert (field "not")
  GroupType groupType = GroupType::DefaultGroup;
  std::string groupId;  // the group for GroupById

  void onEnable() override;
  void UpdateState();
};
