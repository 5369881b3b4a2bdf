#pragma once
// Raises its scene-bound actions when its object is created, before the objects after it in
// the scene wake: for a call that must come first (the safe-mode check reads the recording
// switch before the settings manager resets it).
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class AwakeActions : public engine::Behaviour {
  TW_CLASS(AwakeActions, engine::Behaviour)
public:
  engine::Event<> actions;  // raised once, at creation

  void awake() override { actions.invoke(); }
};
