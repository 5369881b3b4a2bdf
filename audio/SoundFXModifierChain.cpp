/*
 * Starts a second effect from the play of the first, directly when the total delay is 0 and
 * otherwise through a delayed startNext. applyModifyTo remembers the source and its clip so that
 * startNext can tell whether the source has since been given another one.
 */
#include "audio/SoundFXModifierChain.h"

#include "audio/SoundFXManager.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(SoundFXModifierChain) {
  r.field("nextSoundFxId", &SoundFXModifierChain::nextSoundFxId);
  r.field("playAfter", &SoundFXModifierChain::playAfter);
  r.field("startAfterCompletingFirst", &SoundFXModifierChain::startAfterCompletingFirst);
  r.field("requireFirstToPlay", &SoundFXModifierChain::requireFirstToPlay);
  r.method("startNext", &SoundFXModifierChain::startNext);
}

void SoundFXModifierChain::applyModifyTo(AudioSource* source) {
  if (!nextSoundFxId.empty()) {
    float delay = playAfter;
    // With playAfter 0.5 and a clip of 2 seconds, the delay becomes 2.5.
    if (startAfterCompletingFirst && source->clip()) delay += source->clip()->length();
    _otherAudioSource = Ref<AudioSource>(source);
    _otherAudioSourceClip = source->clip();
    if (delay == 0) {
      if (SoundFXManager* m = SoundFXManager::i()) m->play(nextSoundFxId);
    } else {
      invoke("startNext", delay);
    }
  }
  SoundFXModifier::applyModifyTo(source);
}

void SoundFXModifierChain::startNext() {
  if (requireFirstToPlay) {
    AudioSource* s = _otherAudioSource.get();
    // Only a source that still exists and holds a different clip cancels the follow-up; a null
    // source does not.
    if (s && s->clip() != _otherAudioSourceClip) return;
  }
  if (SoundFXManager* m = SoundFXManager::i()) m->play(nextSoundFxId);
}
