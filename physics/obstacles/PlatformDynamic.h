#pragma once
// A platform whose body moves freely during a run and is put back at reset.
#include "engine/core/Ref.h"
#include "physics/obstacles/Platform.h"
#include "physics/state/Rigidbody2DState.h"

class PlatformDynamic : public Platform {
  TW_CLASS(PlatformDynamic, Platform)
public:
  // The recorded state of the platform's body.
  engine::Ref<Rigidbody2DState> rigidbody2dState;

  void reset() override;
};
