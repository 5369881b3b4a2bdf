#pragma once
// The level's goal: a cuttable rope that the pet cuts. Recorded when the level is set up and
// restored whole at every run start.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "physics/rope/Rigidbody2DStateCuttableRope.h"

class LevelGoalLine : public engine::Behaviour {
  TW_CLASS(LevelGoalLine, engine::Behaviour)
public:
  // The recorder of the goal rope.
  engine::Ref<Rigidbody2DStateCuttableRope> goalRope;

  // Records the rope's state.
  void init();
  // Restores it.
  void reset();
};
