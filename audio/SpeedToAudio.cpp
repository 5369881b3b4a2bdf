/*
 * Turns a body's speed and spin into one blend factor each frame and drives a source's volume and
 * pitch with it. start fills unset references from the same object; update reads the body, stops
 * the source below the minimum speed, and otherwise starts it and eases it towards the targets.
 * The smoothed state lives in the source itself, so an outside change to its volume or pitch
 * carries into the next frame.
 */
#include "audio/SpeedToAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(SpeedToAudio) {
  r.field("rigidbody2d", &SpeedToAudio::rigidbody2d);
  r.field("rigidbody3d", &SpeedToAudio::rigidbody3d);
  r.field("audioSource", &SpeedToAudio::audioSource);
  r.field("audioMinSpeed", &SpeedToAudio::audioMinSpeed);
  r.field("audioMaxSpeed", &SpeedToAudio::audioMaxSpeed);
  r.field("audioMinRotation", &SpeedToAudio::audioMinRotation);
  r.field("audioMaxRotation", &SpeedToAudio::audioMaxRotation);
  r.field("useSpeedRotationMax", &SpeedToAudio::useSpeedRotationMax);
  r.field("audioSpeedRotationMix", &SpeedToAudio::audioSpeedRotationMix);
  r.field("audioMinPitch", &SpeedToAudio::audioMinPitch);
  r.field("audioMaxPitch", &SpeedToAudio::audioMaxPitch);
  r.field("audioMinVolume", &SpeedToAudio::audioMinVolume);
  r.field("audioMaxVolume", &SpeedToAudio::audioMaxVolume);
  r.field("smoothing", &SpeedToAudio::smoothing);
  r.field("logValues", &SpeedToAudio::logValues);
}

namespace {
// Position of value between lo and hi, clamped to 0..1; an empty range (an axis left unset)
// adds nothing.
float share(float value, float lo, float hi) {
  if (hi == lo) return 0.0f;
  return std::clamp((value - lo) / (hi - lo), 0.0f, 1.0f);
}
}  // namespace

void SpeedToAudio::start() {
  if (!rigidbody2d) rigidbody2d = Ref<Rigidbody2D>(getComponent<Rigidbody2D>());
  if (!rigidbody3d) rigidbody3d = Ref<Rigidbody>(getComponent<Rigidbody>());
  if (!audioSource) audioSource = Ref<AudioSource>(getComponent<AudioSource>());
}

void SpeedToAudio::update() {
  AudioSource* source = audioSource.get();
  if (!source) return;
  float speed = 0, rotation = 0;
  if (Rigidbody2D* b = rigidbody2d.get()) {
    speed = b->velocity().magnitude();
    rotation = std::fabs(b->angularVelocity());
  }
  // The 3D body has no spin of its own: only its speed is read.
  if (Rigidbody* b = rigidbody3d.get()) {
    speed = b->velocity().magnitude();
    rotation = 0;
  }
  // The comparison is strict: with the default minimum of 0, a body at rest keeps its sound
  // running.
  if (speed < audioMinSpeed) {
    if (source->isPlaying()) source->stop();
    return;
  }
  if (!source->isPlaying() && source->isActiveAndEnabled()) source->play();
  float s = share(speed, audioMinSpeed, audioMaxSpeed);
  float q = share(rotation, audioMinRotation, audioMaxRotation);
  // For s = 0.8 and q = 0.2 the maximum gives 0.8, while a mix of 0.25 gives 0.05 + 0.6 = 0.65.
  float b = useSpeedRotationMax ? std::max(s, q) : q * audioSpeedRotationMix + s * (1 - audioSpeedRotationMix);
  float targetVolume = audioMinVolume + b * (audioMaxVolume - audioMinVolume);
  // The time scale multiplies the whole pitch, so at half speed a pitch of 1.2 becomes 0.6; the
  // volume is not scaled.
  float targetPitch = Time::timeScale() * (audioMinPitch + b * (audioMaxPitch - audioMinPitch));
  float k = std::clamp(smoothing, 0.0f, 1.0f);
  // With smoothing 0.5, a volume of 0 heading for 1 goes 0.5, 0.75, 0.875. A smoothing of 0 jumps
  // to the target and 1 never moves. The step is per frame, so a higher frame rate settles sooner.
  float volume = targetVolume + (source->volume() - targetVolume) * k;
  float pitch = targetPitch + (source->pitch() - targetPitch) * k;
  source->setVolume(volume);
  source->setPitch(pitch);
  if (logValues)
    Log::info(cat(gameObject()->name(), " Speed: ", speed, " Rot: ", rotation, " Result: ", volume, " Pitch: ", pitch));
}
