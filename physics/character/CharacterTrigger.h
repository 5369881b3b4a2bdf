#pragma once
// A trigger area that raises an event when an object of the given layers enters it during a run.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Layers.h"

class CharacterTrigger : public engine::Behaviour {
  TW_CLASS(CharacterTrigger, engine::Behaviour)
public:
  // Layers whose objects count.
  uint32_t visitLayerMask = engine::Layers::everything;
  // Raised at each counted entry.
  engine::Event<> visitEvent;

  void onTriggerEnter2D(engine::Collider2D* other) override;
};
