#pragma once
// Marks a body with what it does to the obstacles it collides with (enemies die of FATAL ones;
// platforms, springs, spikes and black holes ignore it).
#include "engine/core/Behaviour.h"

class ActionObject : public engine::Behaviour {
  TW_CLASS(ActionObject, engine::Behaviour)
public:
  enum Type : int { NEUTRAL = 0, FATAL = 1 };
  // What this body does to what it hits (scene field "type"; type() is the class).
  Type actionType = NEUTRAL;
};
