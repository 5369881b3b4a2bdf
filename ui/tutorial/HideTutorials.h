#pragma once
// Hides every tutorial page when its object is enabled and/or disabled (a screen that covers
// the hints).
#include "engine/core/Behaviour.h"

class HideTutorials : public engine::Behaviour {
  TW_CLASS(HideTutorials, engine::Behaviour)
public:
  bool onEnable_ = false;
  bool onDisable_ = false;

  void onEnable() override;
  void onDisable() override;
};
