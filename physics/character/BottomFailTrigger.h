#pragma once
// The failure area below a level: a shielded pet bounces off it, any other pet fails.
#include "physics/character/CharacterStateTrigger.h"

class BottomFailTrigger : public CharacterStateTrigger {
  TW_CLASS(BottomFailTrigger, CharacterStateTrigger)
public:
  BottomFailTrigger() { state = CharacterBase::State::FAILED; }

  void handleHitTo(CharacterBase* character) override;
};
