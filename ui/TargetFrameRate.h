#pragma once
// Sets the frame-rate target at creation.
#include "engine/core/Behaviour.h"

class TargetFrameRate : public engine::Behaviour {
  TW_CLASS(TargetFrameRate, engine::Behaviour)
public:
  int FrameRate = 60;  // frames per second aimed at

  void awake() override;
};
