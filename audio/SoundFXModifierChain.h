#pragma once
// Plays a follow-up effect after the modified one, at once or after a delay.
#include <memory>
#include <string>

#include "audio/SoundFXModifier.h"
#include "engine/audio/AudioClip.h"

class SoundFXModifierChain : public SoundFXModifier {
  TW_CLASS(SoundFXModifierChain, SoundFXModifier)
public:
  // The follow-up effect's id; empty for none.
  std::string nextSoundFxId;
  // Seconds of game time before the follow-up.
  float playAfter = 0;
  // Also wait for the first clip's length.
  bool startAfterCompletingFirst = false;
  // Skip the follow-up when the first play's source was handed another clip meanwhile.
  bool requireFirstToPlay = true;

  void applyModifyTo(engine::AudioSource* source) override;
  // Plays the follow-up through the manager (the delayed call's target).
  void startNext();

private:
  engine::Ref<engine::AudioSource> _otherAudioSource;
  std::shared_ptr<engine::AudioClip> _otherAudioSourceClip;
};
