#pragma once
// A constant spin about z from the starting rotation.
#include "ui/anim/UIAnimation.h"

class UIAnimationRotate : public UIAnimation {
  TW_CLASS(UIAnimationRotate, UIAnimation)
public:
  void update() override;

  float rotSpeed = 0;  // degrees per second
};
