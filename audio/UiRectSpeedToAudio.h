#pragma once
// A sound whose volume and pitch follow how fast a UI element moves (world units per frame,
// smoothed); silent below a minimum speed.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

class UiRectSpeedToAudio : public engine::Behaviour {
  TW_CLASS(UiRectSpeedToAudio, engine::Behaviour)
public:
  // The UI rectangle (taken from the object when not set).
  engine::Ref<engine::RectTransform> rt;
  // The source driven (taken from the object when not set).
  engine::Ref<engine::AudioSource> audioSource;
  float audioMinSpeed = 0;
  float audioMaxSpeed = 0;
  float audioMinPitch = 0;
  float audioMaxPitch = 0;
  // Share of the previous speed kept each frame.
  float speedDetectionSmoothing = 0.75f;
  float audioMinVolume = 0;
  float audioMaxVolume = 1;
  // Log the readings each frame.
  bool logValues = false;

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  // The smoothed distance per frame.
  float speed() const { return _speed; }

private:
  engine::Vector3 _lastPosition;
  float _speed = 0;
};
