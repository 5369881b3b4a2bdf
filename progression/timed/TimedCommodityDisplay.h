#pragma once
// A placeholder of the scenes; it shows nothing and does nothing.
#include "engine/core/Behaviour.h"

class TimedCommodityDisplay : public engine::Behaviour {
  TW_CLASS(TimedCommodityDisplay, engine::Behaviour)
};
