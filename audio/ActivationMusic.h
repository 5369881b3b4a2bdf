#pragma once
// Starts a music track when its object is created, started or enabled, stopping the other
// tracks first by default.
#include <string>

#include "engine/core/Behaviour.h"

class ActivationMusic : public engine::Behaviour {
  TW_CLASS(ActivationMusic, engine::Behaviour)
public:
  // The track id; empty for none.
  std::string onActivationMusic;
  // Start each time the object is enabled.
  bool onEnable_ = true;
  // Start at creation.
  bool onAwake = false;
  // Start at start.
  bool onStart = false;
  // Seconds of game time before the track starts.
  float delay = 0;
  // Wait for the current track's next cue or loop.
  bool playAtAnyEvent = false;
  // Stop every track (this one included) first.
  bool stopOthers = true;
  // The track's volume as a share of its own.
  float volumePercent = 1;

  void awake() override;
  void start() override;
  void onEnable() override;

private:
  void startMusic();
};
