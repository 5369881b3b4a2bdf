#pragma once
// Marks the object that holds a scene's ropes.
#include "engine/core/Behaviour.h"

class RopeSystem : public engine::Behaviour {
  TW_CLASS(RopeSystem, engine::Behaviour)
};
