/*
 * Gives each play the current pitch and, in automatic mode, raises it afterwards for the next one.
 * A reset also travels down the chain.
 */
#include "audio/SoundFXModifierRisingPitch.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(SoundFXModifierRisingPitch) {
  r.field("automatic", &SoundFXModifierRisingPitch::automatic);
  r.field("startingPitch", &SoundFXModifierRisingPitch::startingPitch);
  r.field("step", &SoundFXModifierRisingPitch::step);
  r.field("maxPitch", &SoundFXModifierRisingPitch::maxPitch);
  r.field("resetAfterTime", &SoundFXModifierRisingPitch::resetAfterTime);
  r.method("setStep", &SoundFXModifierRisingPitch::setStep);
}

// With the default fields, n = 3 gives 1.3, while n = 8 would give 1.8 and is held at 1.75.
void SoundFXModifierRisingPitch::setStep(int n) { currentPitch = std::min(maxPitch, startingPitch + step * float(n)); }

void SoundFXModifierRisingPitch::applyModifyTo(engine::AudioSource* source) {
  double now = engine::Time::time();
  // The first play resets too, since currentPitch starts at its own default and not at
  // startingPitch.
  if (automatic && (lastModifyTime == -1 || (resetAfterTime > 0 && now - lastModifyTime >= resetAfterTime))) reset();
  source->setPitch(currentPitch);
  // Raised after use, so plays following a reset get 1, 1.1, 1.2 with the defaults.
  if (automatic) currentPitch = std::min(maxPitch, currentPitch + step);
  lastModifyTime = now;
  SoundFXModifier::applyModifyTo(source);
}

void SoundFXModifierRisingPitch::reset() {
  currentPitch = startingPitch;
  SoundFXModifier::reset();
}
