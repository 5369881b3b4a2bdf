#pragma once
// A control that shows, and animates, only when the crash reporter has crashes to tell about.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "ui/anim/UIAnimation.h"

class CrashInfoButton : public engine::Behaviour {
  TW_CLASS(CrashInfoButton, engine::Behaviour)
public:
  bool visibleOnlyWithCrashes = true;
  bool animOnlyWithCrashes = true;
  engine::Ref<UIAnimation> animator;

  void start() override;
};
