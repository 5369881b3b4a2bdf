/*
 * Passes both calls down the modifier chain by recursion; an unset link or one that points at
 * itself ends the walk.
 */
#include "audio/SoundFXModifier.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(SoundFXModifier) { r.field("nextModifier", &SoundFXModifier::nextModifier); }

void SoundFXModifier::applyModifyTo(engine::AudioSource* source) {
  if (SoundFXModifier* next = nextModifier.get(); next && next != this) next->applyModifyTo(source);
}

void SoundFXModifier::reset() {
  if (SoundFXModifier* next = nextModifier.get(); next && next != this) next->reset();
}
