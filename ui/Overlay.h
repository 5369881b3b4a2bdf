#pragma once
// Marks an object laid over its parent on purpose (a lock over a tile, a sale tag on a button):
// it and what lies on it cover part of what lies on the parent by design, and nothing else.
#include "engine/core/Behaviour.h"

class Overlay : public engine::Behaviour {
  TW_CLASS(Overlay, engine::Behaviour)
};
