#pragma once
// Keeps its object only on quality levels above a limit (low detail hides it).
#include "engine/core/Behaviour.h"

class DisableBasedOnQualityLevel : public engine::Behaviour {
  TW_CLASS(DisableBasedOnQualityLevel, engine::Behaviour)
public:
  int disableFrom = 2;  // levels at or below this hide the object

  void awake() override;
};
