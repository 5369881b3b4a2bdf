#pragma once
// Hands the finger's presses, drags and releases to the collider under it (Draggable and the
// other pointer handlers of colliders), in the level camera's world. The pet's own finger
// control reads the same finger; what a press picks up here it does not take away from it.
#include "engine/core/Behaviour.h"

class ColliderPointerInput : public engine::Behaviour {
  TW_CLASS(ColliderPointerInput, engine::Behaviour)
public:
  void update() override;

private:
  bool _down = false;
};
