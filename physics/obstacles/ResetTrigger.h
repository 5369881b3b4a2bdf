#pragma once
// Raises its event at every reset that happens during a run (scenes wire what it restarts).
#include "engine/core/Event.h"
#include "physics/obstacles/Obstacle.h"

class ResetTrigger : public Obstacle {
  TW_CLASS(ResetTrigger, Obstacle)
public:
  // Raised at a reset during a running gameplay.
  engine::Event<> visitEvent;

  void reset() override;
};
