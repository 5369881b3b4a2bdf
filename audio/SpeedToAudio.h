#pragma once
// A looping sound whose volume and pitch follow the speed and spin of a body; silent below
// a minimum speed. Slow motion lowers the pitch.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"

class SpeedToAudio : public engine::Behaviour {
  TW_CLASS(SpeedToAudio, engine::Behaviour)
public:
  // The 2D body read each frame.
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  // A 3D body; when set it replaces the 2D readings.
  engine::Ref<engine::Rigidbody> rigidbody3d;
  // The looping source driven.
  engine::Ref<engine::AudioSource> audioSource;
  float audioMinSpeed = 0;
  float audioMaxSpeed = 0;
  float audioMinRotation = 0;
  float audioMaxRotation = 0;
  // Use the larger of speed and spin; otherwise mix them by audioSpeedRotationMix.
  bool useSpeedRotationMax = true;
  // Share of the spin in the mix.
  float audioSpeedRotationMix = 0.5f;
  float audioMinPitch = 0;
  float audioMaxPitch = 0;
  float audioMinVolume = 0;
  float audioMaxVolume = 1;
  // Share of the previous value kept each frame (0..1).
  float smoothing = 0.5f;
  // Log the readings each frame.
  bool logValues = false;

  void start() override;
  void update() override;
};
