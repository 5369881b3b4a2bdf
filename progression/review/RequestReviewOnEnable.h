#pragma once
// Asks for a review each time it is enabled after a run: by default only after a successful one
// and, with hasToHaveMinPickups, only when the run's results hold that many under pickupsKey.
#include <string>

#include "engine/core/Behaviour.h"

class RequestReviewOnEnable : public engine::Behaviour {
  TW_CLASS(RequestReviewOnEnable, engine::Behaviour)
public:
  void onEnable() override;

  bool onlyAfterGameplaySuccess = true;
  int hasToHaveMinPickups = 0;
  std::string pickupsKey;
  bool requestAlways = false;
};
