#pragma once
// A level object that goes back to its starting state at every run start (the level details
// reset every obstacle under the level's obstacles root).
#include "engine/core/Behaviour.h"

class Obstacle : public engine::Behaviour {
  TW_CLASS(Obstacle, engine::Behaviour)
public:
  // Back to the level's starting state.
  virtual void reset() {}
};
