#pragma once
// Sets the app's frame-rate target (and, when asked, turns vertical sync off) at creation.
#include "engine/core/Behaviour.h"

class AppConfig : public engine::Behaviour {
  TW_CLASS(AppConfig, engine::Behaviour)
public:
  void awake() override;

  // Frames per second the app aims at.
  int targetFrameRate = 60;
  // Turns vertical sync off; otherwise it stays as the quality settings have it.
  bool forceVSyncOff = false;
};
