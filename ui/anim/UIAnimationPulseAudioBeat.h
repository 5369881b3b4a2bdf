#pragma once
// A pulse on the beat of the music: while enabled it listens to the beat clock of the last
// played music track (when that track has AudioEvents) and pulses on beats and/or ticks.
#include <cstdint>

#include "audio/AudioEvents.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "ui/anim/UIAnimation.h"

class UIAnimationPulseAudioBeat : public UIAnimation {
  TW_CLASS(UIAnimationPulseAudioBeat, UIAnimation)
public:
  void play() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  // The beat listener: a pulse on BEAT (pulseOnBeat) or TICK (pulseOnTick); never on MEASURE.
  void audioBeatCallback(const AudioEvents::AudioBeatData& data, AudioEvents::AudioBeatType type);

  float scale = 0.1f;             // extra scale at the top of a pulse
  engine::Vector2 scaleXY{1, 1};  // base scale in x and y
  float speed = 1;                // seconds of one pulse
  bool pulseOnBeat = true;        // pulse on each beat
  bool pulseOnTick = false;       // pulse on each tick
  float pulseStartTime = -1;      // game time of the current pulse (run time)
  engine::Vector3 localScale;     // last scale applied (run time)

private:
  engine::Subscription _listener;  // on the beat clock, while enabled
};
