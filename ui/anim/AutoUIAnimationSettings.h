#pragma once
// Per-element exceptions to the entry animation: leave this element or its children out, or
// let the element wait in place for as long as the longest entry of its depth.
#include "engine/core/Behaviour.h"

class AutoUIAnimationSettings : public engine::Behaviour {
  TW_CLASS(AutoUIAnimationSettings, engine::Behaviour)
public:
  bool animateThis = true;      // this element enters (its children may still)
  bool animateChildren = true;  // the elements below it enter
  bool stayStill = false;       // it waits in place instead of moving
};
