#pragma once
// A platform that throws the pet off harder and then needs 0.25 s to reload.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "physics/obstacles/Platform.h"

class Spring : public Platform {
  TW_CLASS(Spring, Platform)
public:
  // Shown while released, and while ready.
  engine::Ref<engine::GameObject> releasedObject;
  engine::Ref<engine::GameObject> readyObject;
  // The spring can throw the pet.
  bool ready = true;

  void reset() override;
  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;
  // Ready again (also a delayed call by name).
  void reload();
};
