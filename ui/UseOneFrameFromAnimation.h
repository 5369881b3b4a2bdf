#pragma once
// Holds an animator on one frame of its current state (a pose picked by normalized time).
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class UseOneFrameFromAnimation : public engine::Behaviour {
  TW_CLASS(UseOneFrameFromAnimation, engine::Behaviour)
public:
  void onEnable() override;
  void update() override;
  // Puts the animator's current state at normalizedPosition and holds it there.
  void setFrame();

  float normalizedPosition = 0;              // the frame, as normalized time
  bool setOnEnable = true;                   // set on each enable
  bool setOnUpdate = false;                  // set every frame
  engine::Ref<engine::Animator> animator;    // the animator (the first on or below the object when unset)
};
