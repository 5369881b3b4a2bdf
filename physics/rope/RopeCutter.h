#pragma once
// A trigger that cuts the rope links it touches, pushing the cut ends with its own velocity.
#include <cstdint>

#include "engine/core/Behaviour.h"

class RopeCutter : public engine::Behaviour {
  TW_CLASS(RopeCutter, engine::Behaviour)
public:
  // Layers of the links it cuts.
  uint32_t cuttableLayersMask = 0;
  // The cut ends get the cutter's velocity times this as a force.
  float velocityMultiplier = 0.0f;

  void onTriggerEnter2D(engine::Collider2D* other) override;
};
