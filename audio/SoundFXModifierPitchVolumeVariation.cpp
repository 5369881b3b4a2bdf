/*
 * Sets a new pitch and volume on the source and then passes it on, so later links can overwrite
 * them. A varied amount of 0 or less leaves that setting as it was.
 */
#include "audio/SoundFXModifierPitchVolumeVariation.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(SoundFXModifierPitchVolumeVariation) {
  r.field("pitchVariation", &SoundFXModifierPitchVolumeVariation::pitchVariation);
  r.field("volumeVariation", &SoundFXModifierPitchVolumeVariation::volumeVariation);
}

void SoundFXModifierPitchVolumeVariation::applyModifyTo(engine::AudioSource* source) {
  if (pitchVariation.variedAmount > 0) source->setPitch(1 + pitchVariation.value());
  if (volumeVariation.variedAmount > 0) source->setVolume(1 + volumeVariation.value());
  SoundFXModifier::applyModifyTo(source);
}
