#pragma once
// Slows the whole game down for a while: the time scale ramps to the slow speed over a short
// time (per physics step), a marker shows while slowed down, an ending animation plays over the
// last part, and the scale ramps back. Scene controls and events start and stop it.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "ui/anim/UIAnimation.h"

class TimeManager : public SingletonBehaviour<TimeManager> {
  TW_CLASS(TimeManager, engine::Behaviour)
public:
  enum class TimeEventType { START = 0, END = 1, START_GRADUAL_ENDED = 2, END_GRADUAL_ENDED = 3 };
  using TimeEvent = engine::Event<TimeEventType>;

  engine::Ref<engine::GameObject> slowdownMarker;    // shown while slowed down; optional
  engine::Ref<UIAnimation> slowDownEndingAnimation;  // played as the slow motion ends; optional
  float slowDownGradualityTime = 0.25f;              // ramp length in seconds; 0 switches at once
  float slowDownEndingPercentage = 0.3f;             // last part of the slow motion with the ending animation
  float originalTimeScale = 1;                       // the scale to return to
  bool slowdown = false;
  float slowdownDuration = 0;
  bool gradual = false;
  float gradualTarget = 0;
  float gradualStep = 0;
  bool debug = false;
  TimeEvent timeEventListener;

  void start() override;
  void fixedUpdate() override;

  // Slows down to the speed for `duration` seconds of (slowed) game time; ignored while slowed.
  void startSlowdown(float timeSpeed, float duration);
  // Slows down to the speed until stopSlowdown.
  void startSlowdown(float timeSpeed);
  void stopSlowdown();
  // While slowed down, the stop comes `time` seconds from now instead.
  void stopSlowdownAfter(float time);

  void setupSlowdownEnding();
  void startSlowdownEnding();
  void startGradual(float target);
  void gradualTimeStep();
  void hideMarker();

private:
  void raise(TimeEventType type);
};
