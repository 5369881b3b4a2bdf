#pragma once
// Mirrors its own enabling and disabling onto another object.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CloneActivation : public engine::Behaviour {
  TW_CLASS(CloneActivation, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;  // the mirrored object
  bool cloneEnable = true;                 // enabling activates the target
  bool cloneDisable = true;                // disabling deactivates the target

  void onEnable() override;
  void onDisable() override;
};
