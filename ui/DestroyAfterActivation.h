#pragma once
// Destroys its own object a while after each enable (when time > 0) or after destroyAfter.
#include "engine/core/Behaviour.h"

class DestroyAfterActivation : public engine::Behaviour {
  TW_CLASS(DestroyAfterActivation, engine::Behaviour)
public:
  float time = 0;  // seconds after an enable; 0 or less: nothing on enable

  // Destroys after t seconds; exactly -1 means `time`.
  void destroyAfter(float t);
  void destroy();

  void onEnable() override;
  void onDisable() override;
};
