#pragma once
// Hides its own object a while after each enable (when time > 0) or after hideAfter.
#include "engine/core/Behaviour.h"

class HideAfterActivation : public engine::Behaviour {
  TW_CLASS(HideAfterActivation, engine::Behaviour)
public:
  float time = 0;  // seconds after an enable; 0 or less: no hide on enable

  // Hides after t seconds; exactly -1 means `time`.
  void hideAfter(float t);
  void hide();

  void onEnable() override;
  void onDisable() override;
};
