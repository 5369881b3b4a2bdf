#pragma once
// A trigger area that sets the outcome of a character entering it during a run.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "physics/character/CharacterBase.h"

class CharacterStateTrigger : public engine::Behaviour {
  TW_CLASS(CharacterStateTrigger, engine::Behaviour)
public:
  // The outcome set on entry; PLAYING sets none.
  CharacterBase::State state = CharacterBase::State::PLAYING;
  // Layers whose objects count.
  uint32_t visitLayerMask = engine::Layers::everything;
  // Raised after each handled entry.
  engine::Event<> triggered;

  // The last created trigger whose state is SUCCESS (the goal).
  static CharacterStateTrigger* currentSuccessTrigger();

  void awake() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;

  virtual void handleHitTo(CharacterBase* character);

private:
  static engine::Ref<CharacterStateTrigger>& successSlot();
};
