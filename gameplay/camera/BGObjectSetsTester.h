#pragma once
// A marker for scenes that try out decoration sets; it does nothing.
#include "engine/core/Behaviour.h"

class BGObjectSetsTester : public engine::Behaviour {
  TW_CLASS(BGObjectSetsTester, engine::Behaviour)
};
