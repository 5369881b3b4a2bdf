#pragma once
// The HUD's level-completion bar: a slider, a percentage text and a pointer sliding between
// two marks, each optional.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class GameHudLevelCompletionDisplay : public engine::Behaviour {
  TW_CLASS(GameHudLevelCompletionDisplay, engine::Behaviour)
public:
  // Shows the fraction as its value.
  engine::Ref<engine::Slider> slider;
  // Shows the fraction as a whole percentage.
  engine::Ref<engine::Text> percentageText;
  // Placed between pointerStart and pointerEnd at the fraction.
  engine::Ref<engine::Transform> pointer;
  engine::Ref<engine::Transform> pointerStart;
  engine::Ref<engine::Transform> pointerEnd;

  // Shows the fraction, clamped to [0, 1].
  void setPercentage(float fraction);
};
