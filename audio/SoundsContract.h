#pragma once
// The audio's side of the sounds' contract: the sound effects of the scene.
#include "contracts/Sounds.h"

class SoundsContract : public contracts::Sounds {
public:
  void playSound(const std::string& id) override;
};
