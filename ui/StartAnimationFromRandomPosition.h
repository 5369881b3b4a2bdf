#pragma once
// When enabled, jumps the first animator on the object or below it to a random point of its
// current state, so that copies of one animation do not move in step.
#include "engine/core/Behaviour.h"

class StartAnimationFromRandomPosition : public engine::Behaviour {
  TW_CLASS(StartAnimationFromRandomPosition, engine::Behaviour)
public:
  void onEnable() override;

  float minPosition = 0;  // earliest normalized time drawn
  float maxPosition = 1;  // latest normalized time drawn
};
