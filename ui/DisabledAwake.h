#pragma once
// Wakes listed objects that start inactive, leaving each with the active flag it had.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class DisabledAwake : public engine::Behaviour {
  TW_CLASS(DisabledAwake, engine::Behaviour)
public:
  std::vector<engine::Ref<engine::GameObject>> sendTo;  // the objects woken

  void awake() override;
};
