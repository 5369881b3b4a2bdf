#pragma once
// One link of a sound effect's modifier chain: it changes the source of a starting play and
// hands it on. The plain modifier only passes on.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class SoundFXModifier : public engine::Behaviour {
  TW_CLASS(SoundFXModifier, engine::Behaviour)
public:
  // The next link, or none.
  engine::Ref<SoundFXModifier> nextModifier;

  // Changes the source before it starts; subclasses call this base form last.
  virtual void applyModifyTo(engine::AudioSource* source);
  // Forgets any state built over repeats, down the chain.
  virtual void reset();
};
