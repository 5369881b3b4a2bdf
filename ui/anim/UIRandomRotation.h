#pragma once
// A random tilt about z at creation.
#include "engine/core/Behaviour.h"
#include "framework/core/VariedValue.h"

class UIRandomRotation : public engine::Behaviour {
  TW_CLASS(UIRandomRotation, engine::Behaviour)
public:
  void awake() override;

  VariedValue rotAmount;  // degrees drawn at creation
};
