#pragma once
// Deactivates its own object a set time after each enabling; 0 keeps it on.
#include "engine/core/Behaviour.h"

class TimedActivation : public engine::Behaviour {
  TW_CLASS(TimedActivation, engine::Behaviour)
public:
  // Seconds of game time after enabling; 0 or less never deactivates.
  float deactivateAfter = 0;

  void onEnable() override;
  void deactivate();
};

