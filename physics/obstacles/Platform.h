#pragma once
// A surface the pet bounces on. A vertical platform that cannot tilt only caps the pet's speed;
// one that is not dynamic is given a slider joint at creation so that the wall can give way.
#include <string>

#include "engine/core/Ref.h"
#include "physics/obstacles/PlayerHittableObstacle.h"

namespace engine {
class Rigidbody2D;
}

class Platform : public PlayerHittableObstacle {
  TW_CLASS(Platform, PlayerHittableObstacle)
public:
  // Sound played at every hit by the pet.
  std::string hitSound;
  // Multiplies the pet's head boost off this platform.
  float headBoostMultiply = 1.0f;
  // Whether the pet bounces off it at all.
  bool bouncable = true;
  // Whether small insects are scattered on it at each run.
  bool decorations = true;
  // Whether grass grows on it (once per scene).
  bool fixedDecorations = true;
  // The platform's body may rotate (computed at creation).
  bool dynamic = false;
  // The platform's own body (found at creation).
  engine::Ref<engine::Rigidbody2D> rigidbody2d;

  void awake() override;

  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;

  // Within 10 degrees of upright.
  bool isVertical() const;
  // A vertical platform bounces only a pet that lands on it from above while it can tilt.
  bool inNonBouncableState(PlayerHitDirection dir) const;
  bool isDynamic() const { return dynamic; }

  // Whether an Euler z angle (degrees) is within 10 degrees of upright.
  static bool isVerticalAngle(float eulerZ);

protected:
  // The sound by id, when a sound manager exists and the id is not empty.
  static void playSound(const std::string& id);
};
