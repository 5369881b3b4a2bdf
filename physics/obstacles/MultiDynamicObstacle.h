#pragma once
// A group of loose bodies put back together at reset.
#include "engine/core/Ref.h"
#include "physics/obstacles/Obstacle.h"
#include "physics/state/Rigidbody2DStates.h"

class MultiDynamicObstacle : public Obstacle {
  TW_CLASS(MultiDynamicObstacle, Obstacle)
public:
  // The recorded states of the bodies.
  engine::Ref<Rigidbody2DStates> rigidbody2dStates;

  void reset() override;
};
