#pragma once
// Runs the visibility test of every EnableWhenVisible found at creation (inactive ones
// included) each frame. Objects created later are not tested.
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "ui/screen/EnableWhenVisible.h"

class VisibilityChecker : public SingletonBehaviour<VisibilityChecker> {
  TW_CLASS(VisibilityChecker, engine::Behaviour)
public:
  void awake() override;
  void update() override;

  std::vector<engine::Ref<EnableWhenVisible>> checkedObjects;  // tested each frame, in order
};
