#pragma once
// Fails the pet that touches them (unless shielded); the dead pet hangs on them.
#include <string>

#include "physics/obstacles/PlayerHittableObstacle.h"

namespace engine {
class Rigidbody2D;
}

class Spikes : public PlayerHittableObstacle {
  TW_CLASS(Spikes, PlayerHittableObstacle)
public:
  // Played at every hit, also when the shield saved the pet.
  std::string hitSound;

  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;
  // The spikes' own body.
  engine::Rigidbody2D* getRigidBody2D() const;
};
