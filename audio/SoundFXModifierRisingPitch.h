#pragma once
// A pitch that climbs with each repeat and falls back after a pause, or follows setStep.
#include "audio/SoundFXModifier.h"

class SoundFXModifierRisingPitch : public SoundFXModifier {
  TW_CLASS(SoundFXModifierRisingPitch, SoundFXModifier)
public:
  // Rise by itself with each play; off means setStep alone decides.
  bool automatic = true;
  // The pitch after a reset.
  float startingPitch = 1;
  // The rise per play or per setStep step.
  float step = 0.1f;
  // The ceiling.
  float maxPitch = 1.75f;
  // Game seconds without a play after which the pitch starts over (0: never).
  float resetAfterTime = 2;
  // The pitch the next play gets.
  float currentPitch = 1;
  // Game time of the last play; -1 before the first.
  double lastModifyTime = -1;

  // currentPitch = min(maxPitch, startingPitch + step × n).
  void setStep(int n);

  void applyModifyTo(engine::AudioSource* source) override;
  void reset() override;
};
