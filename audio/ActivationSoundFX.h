#pragma once
// Plays a sound effect when its object is created, started or enabled, and optionally stops it
// when disabled.
#include <string>

#include "engine/core/Behaviour.h"

class ActivationSoundFX : public engine::Behaviour {
  TW_CLASS(ActivationSoundFX, engine::Behaviour)
public:
  // The sound id; empty for none.
  std::string onActivationSoundFX;
  // Play each time the object is enabled.
  bool onEnable_ = true;
  // Play at creation.
  bool onAwake = false;
  // Play at start.
  bool onStart = false;
  // Stop the sound when disabled.
  bool stopOnDisable = false;
  // Seconds of game time before the sound.
  float delay = 0;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

private:
  void playSound();
};
