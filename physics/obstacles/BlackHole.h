#pragma once
// Swallows the pet that touches it (unless shielded); the run then continues at once.
#include <string>

#include "physics/obstacles/PlayerHittableObstacle.h"

class BlackHole : public PlayerHittableObstacle {
  TW_CLASS(BlackHole, PlayerHittableObstacle)
public:
  // Played when the hole catches the pet.
  std::string hitSound;
  // The capture plays in slow motion: this speed for this many (slowed) seconds; 0 for none.
  float slowMotionSpeed = 0.35f;
  float slowMotionTime = 0.6f;

  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;
};
