#pragma once
// A loose body of the level that is put back at reset.
#include "engine/core/Ref.h"
#include "physics/obstacles/Obstacle.h"
#include "physics/state/Rigidbody2DState.h"

class DynamicObstacle : public Obstacle {
  TW_CLASS(DynamicObstacle, Obstacle)
public:
  // The recorded state of the body.
  engine::Ref<Rigidbody2DState> rigidbody2dState;

  void reset() override;
};
