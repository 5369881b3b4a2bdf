#pragma once
// Marks the object that holds a scene's inventory screens; it has no behaviour of its own.
#include "engine/core/Behaviour.h"

class InventoryScreens : public engine::Behaviour {
  TW_CLASS(InventoryScreens, engine::Behaviour)
};
