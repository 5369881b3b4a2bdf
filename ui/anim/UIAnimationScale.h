#pragma once
// A scale-in when played: from scaleFrom to scaleTo over `speed` seconds, eased.
#include "engine/anim/Ease.h"
#include "ui/anim/UIAnimation.h"

class UIAnimationScale : public UIAnimation {
  TW_CLASS(UIAnimationScale, UIAnimation)
public:
  void play() override;

  engine::Vector3 scaleFrom{0.9f, 0.9f, 1};  // scale at the start
  engine::Vector3 scaleTo{1, 1, 1};          // scale at the end
  float speed = 1;                           // seconds of the scale
  engine::Ease easing = engine::Ease::InOutCubic;  // easing of the scale
};
