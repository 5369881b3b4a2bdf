/*
 * Turns beat events into calls of play, each of which starts one swell that update carries out
 * over the next `speed` seconds. onEnable subscribes to the track last played at that moment; a
 * track started later is not followed until the next enable. autoStart also calls play, so one
 * pulse can come without music.
 */
#include "ui/anim/UIAnimationPulseAudioBeat.h"

#include <cmath>

#include "audio/MusicManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIAnimationPulseAudioBeat) {
  r.field("scale", &UIAnimationPulseAudioBeat::scale);
  r.field("scaleXY", &UIAnimationPulseAudioBeat::scaleXY);
  r.field("speed", &UIAnimationPulseAudioBeat::speed);
  r.field("pulseOnBeat", &UIAnimationPulseAudioBeat::pulseOnBeat);
  r.field("pulseOnTick", &UIAnimationPulseAudioBeat::pulseOnTick);
}

void UIAnimationPulseAudioBeat::play() {
  UIAnimation::play();
  // Kept in game time, which update compares with directly. A beat during a pulse restarts it from
  // the beginning.
  pulseStartTime = now();
}

void UIAnimationPulseAudioBeat::update() {
  if (!started || pulseStartTime < 0) return;
  const float t = now();
  if (t < pulseStartTime || t > pulseStartTime + speed) return;
  // With scale 0.1 and speed 1, v is about 1.07 after 0.25 seconds and 1.1 at the middle.
  float v = 1 + scale * std::sin((t - pulseStartTime) * 3.1415927f / speed);
  localScale = Vector3(scaleXY.x * v, scaleXY.y * v, 0);
  transform()->setLocalScale(localScale);
}

void UIAnimationPulseAudioBeat::onEnable() {
  if (!MusicManager::hasInstance()) return;
  Music* last = MusicManager::i()->getLastPlayedMusic();
  AudioEvents* events = last ? last->audioEvents.get() : nullptr;
  if (!events) return;
  // The listener looks the component up through the Ref at each event and does nothing when it is
  // gone.
  Ref<UIAnimationPulseAudioBeat> self(this);
  _listener = events->beatsCallback.addListener(
      [self](const AudioEvents::AudioBeatData& d, AudioEvents::AudioBeatType type) {
        if (auto* p = self.get()) p->audioBeatCallback(d, type);
      });
}

void UIAnimationPulseAudioBeat::onDisable() {
  // Only the listener added here goes: the clock it was added to may no longer be the last played.
  _listener.reset();
}

void UIAnimationPulseAudioBeat::audioBeatCallback(const AudioEvents::AudioBeatData&, AudioEvents::AudioBeatType type) {
  if ((type == AudioEvents::AudioBeatType::BEAT && pulseOnBeat) || (type == AudioEvents::AudioBeatType::TICK && pulseOnTick))
    play();
}
