#pragma once
// Counts a tutorial page as shown (or completes it) when its object is enabled, at once or
// after a delay: placed on what the player reaches by following the hint.
#include <string>

#include "engine/core/Behaviour.h"

class TutorialsMarkShown : public engine::Behaviour {
  TW_CLASS(TutorialsMarkShown, engine::Behaviour)
public:
  bool logOnAwake = true;
  // The page's name.
  std::string logPage;
  bool setAsFullyCompleted = false;
  float delay = 0;

  void onEnable() override;
  void mark();
};
