/*
 * Creates coins at one point through the pick-up set behind the runner's coin counter, so each
 * coin reports its collection to that set. The chain from runner to counter to set is looked up
 * anew on every burst; a gap in it, or an unset position, means no coins.
 */
#include "gameplay/pickups/DynamicCoinBurst.h"

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/runner/CustomGameplayRunner.h"

TW_REGISTER(DynamicCoinBurst) {
  r.field("burstAmount", &DynamicCoinBurst::burstAmount);
  r.field("burstPosition", &DynamicCoinBurst::burstPosition);
  r.field("burstDirection", &DynamicCoinBurst::burstDirection);
  r.field("soundFX", &DynamicCoinBurst::soundFX);
  r.method("burst", &DynamicCoinBurst::burst);
}

void DynamicCoinBurst::burst() {
  PickUps* coins = nullptr;
  if (CustomGameplayRunner* runner = CustomGameplayRunner::i())
    if (PickupsGameplayComponent* counter = runner->coinPickups.get()) coins = counter->pickups.get();
  engine::Transform* at = burstPosition.get();
  if (coins && at) {
    for (int n = 0; n < burstAmount; ++n) {
      PickUp* coin = coins->createDynamicPickup(at->position());
      if (!coin) break;  // no coin template: nothing more to create
      coin->gameObject()->setActive(true);
      // All coins of a burst start at the same point with the same velocity.
      if (auto* body = coin->gameObject()->getComponent<engine::Rigidbody2D>()) body->setVelocity(burstDirection);
    }
  }
  // This stands outside the coin check, so the sound plays even when no coin could be created.
  if (!soundFX.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(soundFX);
}
