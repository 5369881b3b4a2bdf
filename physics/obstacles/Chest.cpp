#include "physics/obstacles/Chest.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Chest) { r.field("coinReward", &Chest::coinReward); }

void Chest::handleHit(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  PlatformBreakable::handleHit(player, dir, hitPoint);
  // The coins come out as the last frame shows, one hit before the chest breaks.
  if (int(frames.size()) == currentStep + 1)
    if (CoinBurster* burst = coinReward.get()) burst->burst();
}
