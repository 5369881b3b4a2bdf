#pragma once
// A trigger area of the level that caps the game camera (LOCK) or frees it (RELEASE) when a
// collider of the visiting layers enters it during a run.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"

class CameraLockTricker : public engine::Behaviour {
  TW_CLASS(CameraLockTricker, engine::Behaviour)
public:
  enum class Type { LOCK = 0, RELEASE = 1 };

  Type lockType = Type::LOCK;                             // what entering does ("type" in scene files)
  uint32_t visitLayerMask = engine::Layers::everything;  // layers of the colliders that trip it

  void onTriggerEnter2D(engine::Collider2D* other) override;
};
