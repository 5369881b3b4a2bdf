#pragma once
// Swallows the pet that touches it (unless shielded); the run then continues at once.
#include <string>

#include "physics/obstacles/PlayerHittableObstacle.h"

class BlackHole : public PlayerHittableObstacle {
  TW_CLASS(BlackHole, PlayerHittableObstacle)
public:
  // Played when the hole catches the pet.
  std::string hitSound;

  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;
};
