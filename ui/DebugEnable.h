#pragma once
// Marker kept by older scenes; it does nothing.
#include "engine/core/Behaviour.h"

class DebugEnable : public engine::Behaviour {
  TW_CLASS(DebugEnable, engine::Behaviour)
};
