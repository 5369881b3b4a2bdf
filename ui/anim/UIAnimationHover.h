#pragma once
// A gentle hover: the position swings on a sine in x and a cosine in y around the starting
// position, optionally with a tilt about z.
#include "engine/math/Vector2.h"
#include "ui/anim/UIAnimation.h"

class UIAnimationHover : public UIAnimation {
  TW_CLASS(UIAnimationHover, UIAnimation)
public:
  void update() override;

  engine::Vector2 posAmount{1, 1};  // swing distance per axis (0: none)
  engine::Vector2 posSpeed{1, 1};   // seconds of half a swing per axis
  float rotAmount = 0;              // tilt amplitude in degrees
  float rotSpeed = 1;               // seconds of half a tilt swing
  engine::Vector3 disrotVec;        // last offset applied (run time)
};
