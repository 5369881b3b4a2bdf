#pragma once
// Shows its target (its own object when none is set) only in the build variants of its mask,
// tested again at every enable.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/VersionMask.h"

class VersionActivator : public engine::Behaviour {
  TW_CLASS(VersionActivator, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;  // the object switched; filled with the own object when unset
  VersionMask activeIn;                    // the variants in which the target is active

  void onEnable() override;
};
