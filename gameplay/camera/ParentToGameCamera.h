#pragma once
// Makes its object ride with the level's game camera (a child of it from creation on).
#include "engine/core/Behaviour.h"

class ParentToGameCamera : public engine::Behaviour {
  TW_CLASS(ParentToGameCamera, engine::Behaviour)
public:
  void awake() override;
};
