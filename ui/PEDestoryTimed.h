#pragma once
// Placeholder kept by older scenes; it does nothing.
#include "engine/core/Behaviour.h"

class PEDestoryTimed : public engine::Behaviour {
  TW_CLASS(PEDestoryTimed, engine::Behaviour)
};
