#pragma once
// A heartbeat: each pulse swells the scale by `scale` and back over `speed` seconds. With
// `repeated` the first play sets up a pulse every `frequency` seconds; otherwise each play
// makes one pulse.
#include "engine/math/Vector2.h"
#include "ui/anim/UIAnimation.h"

class UIAnimationPulse : public UIAnimation {
  TW_CLASS(UIAnimationPulse, UIAnimation)
public:
  void play() override;
  void stop() override;
  void update() override;

  float scale = 0.1f;              // extra scale at the top of a pulse
  engine::Vector2 scaleXY{1, 1};   // base scale in x and y
  float speed = 1;                 // seconds of one pulse
  float frequency = 1;             // seconds between repeated pulses
  bool repeated = true;            // pulse again and again
  float pulseStartTime = -1;       // start of the current pulse, in component time (run time)
  engine::Vector3 localScale;      // last scale applied (run time)
};
