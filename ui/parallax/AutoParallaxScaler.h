#pragma once
// Adapts the vertical parallax of the scroller on the same object to the level's height, so
// that over a whole level the layer lags the camera by as much as over the reference level.
#include "engine/core/Behaviour.h"

class AutoParallaxScaler : public engine::Behaviour {
  TW_CLASS(AutoParallaxScaler, engine::Behaviour)
public:
  static constexpr float referenceLevelHeight = 20.53f;

  void start() override;
  // The vertical multiplier for a level `height` units high.
  static float scaledMultiplier(float multiplierY, float height);
};
