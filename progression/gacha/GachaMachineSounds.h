#pragma once
// The machine's sounds for its animation events.
#include "engine/core/Behaviour.h"

class GachaMachineSounds : public engine::Behaviour {
  TW_CLASS(GachaMachineSounds, engine::Behaviour)
public:
  void playRandomSound();
  void playCompleteSound();
};
