#pragma once
// The extension point for levels whose record sets "dynamic": asked to generate the level
// before its scene loads. No generator is part of the game yet.
#include "engine/core/Behaviour.h"

class Level;

class LevelGenerator : public engine::Behaviour {
  TW_CLASS(LevelGenerator, engine::Behaviour)
public:
  virtual void GenerateLevel(Level* level) = 0;
};
