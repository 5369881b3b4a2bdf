#pragma once
// Moves on from the boot scene: loads the next scene once, on a given frame of its own.
#include <string>

#include "engine/core/Behaviour.h"

class InitialLoader : public engine::Behaviour {
  TW_CLASS(InitialLoader, engine::Behaviour)
public:
  // The scene loaded in place of the loaded ones; empty loads nothing.
  std::string nextSceneName;
  // This object's frame (from 0) on which to load.
  int loadOnFrame = 2;
  // Frames counted so far.
  int frame = 0;
  // The load was done.
  bool loaded = false;

  void update() override;
};
