#pragma once
// Counts the turns of the body it sits on and raises onFlipEvent at every flip. A frame's turn
// counts as one step of flipResolutionAngle once it is past that angle (whichever way it
// turns), so a spin is counted in quarter turns and a wobble not at all.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class FlipCounter2D : public engine::Behaviour {
  TW_CLASS(FlipCounter2D, engine::Behaviour)
public:
  using Flip2DEvent = engine::Event<engine::GameObject*, float>;

  float flipResolutionAngle = 90;
  float flipEventAngle = 180;
  float startingAngle = 0;
  float currentTotalAngle = 0;
  float currentResolutionAngle = 0;
  float lastEventAngle = 0;
  Flip2DEvent onFlipEvent;

  void start() override { reset(); }
  void update() override;
  void reset();
  // The angle has no effect: the anchor is startingAngle in both forms.
  void reset(float /*angle*/) { reset(); }
  // Counts one frame against the given rotation (degrees about the depth axis).
  void countTo(float angle);

  float _angle() const { return currentTotalAngle; }
  float _flips() const { return currentTotalAngle / 360.0f; }
  float _ceiledFlips() const;
  float _roundedFlips() const;

private:
  float currentAngle() const;
};
