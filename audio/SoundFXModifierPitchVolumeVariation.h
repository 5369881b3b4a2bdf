#pragma once
// Random pitch and volume around 1 for each play.
#include "audio/SoundFXModifier.h"
#include "framework/core/VariedValue.h"

class SoundFXModifierPitchVolumeVariation : public SoundFXModifier {
  TW_CLASS(SoundFXModifierPitchVolumeVariation, SoundFXModifier)
public:
  // Added to pitch 1 when its varied amount is above 0.
  VariedValue pitchVariation;
  // Added to volume 1 when its varied amount is above 0 (replaces the effect's volume).
  VariedValue volumeVariation;

  void applyModifyTo(engine::AudioSource* source) override;
};
