#pragma once
// A breakable platform that throws coins when its last frame shows (one hit before it breaks).
#include "engine/core/Ref.h"
#include "contracts/RunBehaviours.h"
#include "physics/obstacles/PlatformBreakable.h"

class Chest : public PlatformBreakable {
  TW_CLASS(Chest, PlatformBreakable)
public:
  // Throws the chest's coins.
  engine::Ref<CoinBurster> coinReward;

  void handleHit(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;
};
