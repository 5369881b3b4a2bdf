/*
 * Measures how far the object's transform moves between frames and maps the smoothed distance to
 * volume and pitch. onEnable takes the baseline position, update measures against it and moves it
 * on, and onDisable stops the source. The speed is tracked even without a source, so speed() stays
 * current.
 */
#include "audio/UiRectSpeedToAudio.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UiRectSpeedToAudio) {
  r.field("rt", &UiRectSpeedToAudio::rt);
  r.field("audioSource", &UiRectSpeedToAudio::audioSource);
  r.field("audioMinSpeed", &UiRectSpeedToAudio::audioMinSpeed);
  r.field("audioMaxSpeed", &UiRectSpeedToAudio::audioMaxSpeed);
  r.field("audioMinPitch", &UiRectSpeedToAudio::audioMinPitch);
  r.field("audioMaxPitch", &UiRectSpeedToAudio::audioMaxPitch);
  r.field("speedDetectionSmoothing", &UiRectSpeedToAudio::speedDetectionSmoothing);
  r.field("audioMinVolume", &UiRectSpeedToAudio::audioMinVolume);
  r.field("audioMaxVolume", &UiRectSpeedToAudio::audioMaxVolume);
  r.field("logValues", &UiRectSpeedToAudio::logValues);
}

void UiRectSpeedToAudio::start() {
  if (!rt) rt = Ref<RectTransform>(getComponent<RectTransform>());
  if (!audioSource) audioSource = Ref<AudioSource>(getComponent<AudioSource>());
}

void UiRectSpeedToAudio::onEnable() {
  // Taking the position afresh keeps a move made while disabled from counting as one huge step in
  // the next update.
  _lastPosition = gameObject()->transform()->position();
  _speed = 0;
}

void UiRectSpeedToAudio::onDisable() {
  if (AudioSource* s = audioSource.get()) s->stop();
}

void UiRectSpeedToAudio::update() {
  Vector3 p = gameObject()->transform()->position();
  float d = (p - _lastPosition).magnitude();
  // With smoothing 0.75, an element that halts at speed 8 reads 6, then 4.5, so the sound dies
  // away over several frames.
  _speed = d + (_speed - d) * speedDetectionSmoothing;
  _lastPosition = p;
  AudioSource* source = audioSource.get();
  if (!source) return;
  if (_speed < audioMinSpeed) {
    if (source->isPlaying()) source->stop();
    if (logValues) Log::info(cat(gameObject()->name(), " Speed: ", _speed, " No Sound "));
    return;
  }
  if (!source->isPlaying() && source->isActiveAndEnabled()) source->play();
  float range = audioMaxSpeed - audioMinSpeed;
  // Equal limits would divide by zero; the full blend is used instead, giving maximum volume and
  // pitch at any speed that reaches the minimum.
  float b = range == 0 ? 1.0f : std::clamp((_speed - audioMinSpeed) / range, 0.0f, 1.0f);
  source->setVolume(audioMinVolume + b * (audioMaxVolume - audioMinVolume));
  source->setPitch(audioMinPitch + b * (audioMaxPitch - audioMinPitch));
  if (logValues) Log::info(cat(gameObject()->name(), " Speed: ", _speed, " Result: ", b));
}
